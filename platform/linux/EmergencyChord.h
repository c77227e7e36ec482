#pragma once

#include <bitset>
#include <cstdint>

namespace platform::linux_detail {

// Backspace + Escape + Enter held together on the keyboards we hold: the way out when a
// re-assignment or a stuck program has taken the keyboard away. Fed with every key event of the
// held keyboards (Linux key codes); reports once, when the third key of the chord goes down.
//
// The events alone can miss it: a reader that falls behind (a slow UI thread, a loaded machine
// while a held key auto-repeats) lets the kernel's buffer of the keyboard overflow, which drops
// the events queued so far, the chord's last press among them. So the reader also hands in the
// keys the kernel reports held now (resync), on each chord key's event and after a drop.
class EmergencyChord {
public:
    // One bit per key code (KEY_MAX + 1).
    using KeySet = std::bitset<0x300>;

    // value: 1 press, 0 release, 2 auto-repeat. True when the chord is complete now.
    bool update(std::uint16_t code, std::int32_t value) noexcept;
    // `held`: the keys down on every keyboard we hold, as the kernel reports them now. Replaces
    // what the events said; true when that completes the chord.
    bool resync(const KeySet& held) noexcept;

    static bool isChordKey(std::uint16_t code) noexcept;

private:
    bool fireIfComplete() noexcept;

    unsigned m_down = 0;  // one bit per chord key
    bool m_fired = false;
};

}  // namespace platform::linux_detail
