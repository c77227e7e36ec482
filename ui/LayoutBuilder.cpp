/*
 * Builds a tree of windows from layout XML parsed with pugixml. build creates a window for each
 * tag through the toolkit's factory, then parents it and applies its attributes. It next resolves
 * an id from the window's name and passes the builder to createChildren for the subtree. Only
 * after that does it call onCreate and show. Every failure is logged with origin, line and tag,
 * then counted in m_errors. The depth counter is shared across the recursion, so an element too
 * deeply nested is skipped.
 */
#include "ui/LayoutBuilder.h"

#include <vector>

#include "ui/Toolkit.h"
#include "ui/UiLog.h"
#include "ui/Window.h"

namespace kg::ui {

LayoutBuilder::LayoutBuilder(QString origin, QByteArray text)
    : m_origin(std::move(origin)), m_text(std::move(text)) {}

int LayoutBuilder::line(const pugi::xml_node& node) const {
    const ptrdiff_t offset = node.offset_debug();
    if (offset < 0 || m_text.isEmpty()) {
        return 0;
    }
    return 1 + static_cast<int>(m_text.left(static_cast<qsizetype>(offset)).count('\n'));
}

// Formats as origin:line: <tag>, for example "main.xml:3: <button>".
QString LayoutBuilder::where(const pugi::xml_node& node) const {
    return QStringLiteral("%1:%2: <%3>")
        .arg(m_origin)
        .arg(line(node))
        .arg(QString::fromUtf8(node.name()));
}

void LayoutBuilder::applyAttributes(Window* w, const pugi::xml_node& node) {
    // A stand-in takes the attributes of the class it stands for without comment; that class
    // knows them once it is registered.
    Toolkit* tk = Toolkit::instance();
    const bool standIn = tk && tk->factory().isStandIn(QString::fromUtf8(node.name()));
    // Position and size last: a size left open ("-1") comes from the control's desired size,
    // which depends on its text and skin.
    std::vector<pugi::xml_attribute> ordered;
    // Collects every other attribute first, comparing names without regard to case.
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const QString n = QString::fromUtf8(a.name()).toLower();
        if (n != QLatin1String("pos") && n != QLatin1String("size")) {
            ordered.push_back(a);
        }
    }
    // Appends size before pos, so attributes written as pos, text, size are applied as text, size,
    // pos.
    for (const char* last : {"size", "pos"}) {
        if (pugi::xml_attribute a = node.attribute(last)) {
            ordered.push_back(a);
        }
    }
    for (const pugi::xml_attribute& a : ordered) {
        const QString name = QString::fromUtf8(a.name());
        if (!w->applyAttribute(name, QString::fromUtf8(a.value())) && !standIn) {
            qCWarning(lcUi).noquote()
                << QStringLiteral("%1: attribute %2=\"%3\" is unknown to \"%4\" or malformed")
                       .arg(where(node), name, QString::fromUtf8(a.value()), w->className());
        }
    }
}

Window* LayoutBuilder::build(Window* parent, const pugi::xml_node& node) {
    Toolkit* tk = Toolkit::instance();
    const QString tag = QString::fromUtf8(node.name());
    // Checked before anything is created. The element and its whole subtree are dropped, counted
    // as an error, and the nullptr makes buildChildren report failure.
    if (m_depth >= kMaxDepth) {
        qCWarning(lcUi).noquote() << QStringLiteral(
                                         "%1: nested deeper than %2 levels; the element is skipped")
                                         .arg(where(node))
                                         .arg(kMaxDepth);
        ++m_errors;
        return nullptr;
    }
    // Without a toolkit every tag counts as unknown.
    Window* w = tk ? tk->factory().create(tag) : nullptr;
    if (!w) {
        qCWarning(lcUi).noquote() << QStringLiteral(
                                         "%1: unknown tag \"%2\"; the element is skipped")
                                         .arg(where(node), tag);
        ++m_errors;
        return nullptr;
    }
    w->setParent(parent);
    applyAttributes(w, node);
    // The name only supplies an id when none was set; a negative lookup result leaves the id at 0.
    if (w->id() == 0 && !w->name().isEmpty() && tk) {
        const int named = tk->namedIds().idOf(w->name());
        if (named >= 0) {
            w->setId(named);
        }
    }
    // Raised around the children, so every nested build sees the deeper level, and restored for
    // this element's siblings.
    ++m_depth;
    w->createChildren(node, *this);
    --m_depth;
    // Runs once all children exist.
    w->onCreate();
    // Shown by default only when neither visible nor show is given; otherwise those attributes
    // decide.
    if (!node.attribute("visible") && !node.attribute("show")) {
        w->show();
    }
    return w;
}

bool LayoutBuilder::buildChildren(Window* parent, const pugi::xml_node& node) {
    bool ok = true;
    // Text and comment nodes are skipped. A failed child does not stop its siblings, but it makes
    // the result false.
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) {
            continue;
        }
        if (!build(parent, c)) {
            ok = false;
        }
    }
    return ok;
}

}  // namespace kg::ui
