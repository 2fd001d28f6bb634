// What the Windows entry asks of the Win32 backend beyond platform.h: the
// settings kept per user and the dialogue that edits them. The entry
// decides what the settings are (host/program_options.h); the backend only
// stores texts and shows lists of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lumivortex::platform::win32 {

// The settings' key under HKEY_CURRENT_USER; one REG_SZ value per setting.
inline constexpr wchar_t userSettingsKey[] = L"Software\\Lumivortex";

// The stored text of the named value; nothing when it is missing. A value
// that is not text is reported on standard error and read as missing.
std::optional<std::string> readUserSetting(std::string_view name);
// False, after a line on standard error, when the value cannot be written.
bool writeUserSetting(std::string_view name, std::string_view value);

// One drop-down list of the settings dialogue: the setting's name as its
// label, its values, and which of them is chosen.
struct SettingList {
    std::string_view name;
    std::span<const std::string_view> values;
    std::size_t chosen = 0;
};

// The modal settings dialogue, owned by `owner` when that is a window.
// True when the user pressed OK: every list's `chosen` is then the user's
// choice. False for Cancel, Esc, closing the dialogue, or a dialogue that
// could not be shown; the lists are then left as they were.
bool askSettings(std::uintptr_t owner, std::span<SettingList> lists);

// UTF-16 (Windows' own strings) to UTF-8.
std::string narrow(const wchar_t* wide);

}  // namespace lumivortex::platform::win32
