/*
 * Reads a menu resource into a tree of MenuItem, finds items in it and shows it as a popup. load
 * picks the item tag from the kind and the root element, and readItems builds the tree
 * recursively. track asks the process-wide chooser when one is set, else builds a QMenu through
 * fill and maps the triggered action back to its item. fill stores pointers into m_items, so the
 * tree must stay unchanged while the popup is open.
 */
#include "ui/Menu.h"

#include <QMenu>
#include <QPainter>
#include <cstring>

#include "ui/HostWnd.h"
#include "ui/Toolkit.h"
#include "ui/UiLog.h"

namespace kg::ui {

namespace {
// A function-local static, so the chooser exists on first use whatever the order of static
// initialisation; while it is empty, track shows a real QMenu.
Menu::Chooser& chooser() {
    static Menu::Chooser c;
    return c;
}

// Submenus deeper than this are left out: nobody opens the eighth, and a damaged file nested a
// hundred thousand levels deep would otherwise run the reader out of stack.
constexpr int kMaxMenuDepth = 8;

// Appends each "sep" or itemTag child of parent to out in document order and skips every other
// node. Top-level items have depth 0.
void readItems(const pugi::xml_node& parent, const char* itemTag, std::vector<MenuItem>& out,
               const QString& resource, int depth = 0) {
    Toolkit* tk = Toolkit::instance();
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) {
            continue;
        }
        MenuItem item;
        if (std::strcmp(c.name(), "sep") == 0) {
            item.separator = true;
        } else if (std::strcmp(c.name(), itemTag) == 0) {
            item.id = c.attribute("id").as_int(0);
            item.name = QString::fromUtf8(c.attribute("name").value());
            QString t = QString::fromUtf8(c.attribute("text").value());
            // Without a "text" attribute the element's own text is used; either is trimmed before
            // the toolkit resolves it.
            if (t.isEmpty()) {
                t = QString::fromUtf8(c.child_value());
            }
            item.text = tk ? tk->resolveString(t.trimmed()) : t.trimmed();
            item.icon = QString::fromUtf8(c.attribute("icon").value());
            item.enabled = !c.attribute("disable").as_bool(false);
            // The presence of "check" makes the item checkable and its boolean value gives the
            // initial state, so check="false" gives a checkable, unchecked item.
            item.checkable = !c.attribute("check").empty();
            item.checked = c.attribute("check").as_bool(false);
            // Items exist at depths 0 to 7; an item at depth 7 loses its children, with a warning
            // only when it has item or "sep" children.
            if (depth + 1 < kMaxMenuDepth) {
                readItems(c, itemTag, item.children, resource, depth + 1);
            } else if (c.child(itemTag) || c.child("sep")) {
                qCWarning(lcUi) << "menu" << resource << ": submenus nested deeper than"
                                << kMaxMenuDepth << "levels are left out";
            }
        } else {
            continue;
        }
        out.push_back(std::move(item));
    }
}

// Depth-first, each item before its children, so with duplicate ids or names the first in document
// order wins; separators never match.
const MenuItem* findIn(const std::vector<MenuItem>& items,
                       const std::function<bool(const MenuItem&)>& f) {
    for (const MenuItem& i : items) {
        if (!i.separator && f(i)) {
            return &i;
        }
        if (const MenuItem* c = findIn(i.children, f)) {
            return c;
        }
    }
    return nullptr;
}

// An item with children becomes a submenu, and its own enabled, check and icon values are not
// applied. Only leaf actions go into actions, each paired with the address of its item.
void fill(QMenu* menu, const std::vector<MenuItem>& items, bool extended,
          std::vector<std::pair<QAction*, const MenuItem*>>& actions) {
    Toolkit* tk = Toolkit::instance();
    for (const MenuItem& i : items) {
        if (i.separator) {
            menu->addSeparator();
            continue;
        }
        const QString text = tk ? tk->tr(i.text) : i.text;
        if (!i.children.empty()) {
            QMenu* sub = menu->addMenu(text);
            fill(sub, i.children, extended, actions);
            continue;
        }
        QAction* a = menu->addAction(text);
        a->setEnabled(i.enabled);
        if (i.checkable || i.checked) {
            a->setCheckable(true);
            a->setChecked(i.checked);
        }
        if (extended && tk && !i.icon.isEmpty()) {
            if (const Skin* s = tk->skin(i.icon); s && !s->image.isNull()) {
                // The skin is drawn at its own size, or at 16x16 when that size is empty.
                QPixmap pm(s->size().isEmpty() ? QSize(16, 16) : s->size());
                pm.fill(Qt::transparent);
                QPainter p(&pm);
                s->draw(p, pm.rect(), 0);
                p.end();
                a->setIcon(QIcon(pm));
            }
        }
        actions.emplace_back(a, &i);
    }
}
}  // namespace

void Menu::setChooser(Chooser c) {
    chooser() = std::move(c);
}

// Returns 0 for a <menu> root, 1 for <menuRoot> or <menuItem>, and 2 when the resource cannot be
// loaded or has any other root.
int Menu::kindOf(const QString& resource) {
    Toolkit* tk = Toolkit::instance();
    pugi::xml_document doc;
    if (!tk || !tk->resources().loadXml(resource, doc)) {
        return 2;
    }
    const char* root = doc.document_element().name();
    if (std::strcmp(root, "menu") == 0)
        return 0;
    if (std::strcmp(root, "menuRoot") == 0 || std::strcmp(root, "menuItem") == 0)
        return 1;
    return 2;
}

bool Menu::load(const QString& resource, Kind kind) {
    Toolkit* tk = Toolkit::instance();
    pugi::xml_document doc;
    QString origin;
    // Reset before loading, so a failed load leaves an empty menu recorded under the new resource
    // and kind.
    m_items.clear();
    m_resource = resource;
    m_kind = kind;
    if (!tk || !tk->resources().loadXml(resource, doc, nullptr, &origin)) {
        return false;
    }
    const pugi::xml_node root = doc.document_element();
    const char* name = root.name();
    if (kind == Kind::Classic) {
        if (std::strcmp(name, "menu") != 0) {
            qCWarning(lcUi) << "menu" << resource << "(" << origin << ") has root" << name
                            << "; a classic menu has <menu>";
            return false;
        }
        readItems(root, "item", m_items, resource);
    } else {
        if (std::strcmp(name, "menuRoot") == 0) {
            readItems(root, "menuItem", m_items, resource);
        } else if (std::strcmp(name, "menuItem") == 0) {
            // Only the children are read, so a <menuItem> root's own attributes never form an
            // item.
            readItems(root, "menuItem", m_items, resource);
        } else {
            qCWarning(lcUi) << "menu" << resource << "(" << origin << ") has root" << name
                            << "; an extended menu has <menuRoot> or <menuItem>";
            return false;
        }
    }
    return true;
}

const MenuItem* Menu::findItem(int id) const {
    return findIn(m_items, [id](const MenuItem& i) { return i.id == id; });
}

const MenuItem* Menu::findItem(const QString& itemName) const {
    return findIn(m_items, [&itemName](const MenuItem& i) { return i.name == itemName; });
}

// Sets the first non-separator item with this id in depth-first order and makes it checkable even
// if its element had no "check".
bool Menu::setChecked(int id, bool checked) {
    std::function<MenuItem*(std::vector<MenuItem>&)> find = [&](std::vector<MenuItem>& items) {
        for (MenuItem& i : items) {
            if (!i.separator && i.id == id) {
                return &i;
            }
            if (MenuItem* c = find(i.children)) {
                return c;
            }
        }
        return static_cast<MenuItem*>(nullptr);
    };
    MenuItem* item = find(m_items);
    if (item == nullptr) {
        return false;
    }
    item->checkable = true;
    item->checked = checked;
    return true;
}

int Menu::track(const QPoint& screenPos, HostWnd* owner, unsigned flags, int scale) {
    (void)flags;
    (void)scale;
    const MenuItem* chosen = nullptr;
    if (chooser()) {
        chosen = chooser()(*this, screenPos);
    } else {
        QMenu menu(owner);
        menu.setStyleSheet(QStringLiteral(
            "QMenu{background:#161A22;color:#E6E9EF;border:1px solid #2A3140;padding:6px;}"
            "QMenu::item{padding:7px 28px 7px 14px;border-radius:4px;}"
            "QMenu::item:selected{background:#1F3A4A;}"
            "QMenu::item:disabled{color:#4A5263;}"
            "QMenu::separator{height:1px;background:#262C38;margin:5px 8px;}"));
        std::vector<std::pair<QAction*, const MenuItem*>> actions;
        fill(&menu, m_items, m_kind == Kind::Extended, actions);
        QAction* a = menu.exec(screenPos);
        // When the menu is dismissed exec returns null, nothing matches, and chosen stays null.
        for (const auto& [action, item] : actions) {
            if (action == a) {
                chosen = item;
            }
        }
    }
    // No choice, or a disabled one, returns 0, the same value as an item without an id.
    if (!chosen || !chosen->enabled || chosen->separator) {
        return 0;
    }
    if (owner) {
        if (chosen->id != 0) {
            // Only the low 16 bits of the id are posted, while the full id is returned: id 0x12345
            // posts 0x2345 and returns 0x12345.
            owner->postMessage(kMsgCommand, static_cast<uintptr_t>(chosen->id & 0xFFFF), 0);
        } else if (!chosen->name.isEmpty()) {
            owner->postNamedCommand(chosen->name, 0);
        }
    }
    return chosen->id;
}

}  // namespace kg::ui
