// The settings kept per user: REG_SZ values under the key
// HKEY_CURRENT_USER\Software\Lumivortex, named after the settings and
// holding their texts.
// Reading asks the value's size first, so a text of any length arrives
// whole (and reaches the parser, which names what was wrong with it).
#include <cstdio>
#include <string>

#include "platform/win32/backend_state.h"
#include "platform/win32/win32.h"

namespace lumivortex::platform::win32 {
namespace {

void reportStoreProblem(const char* doing, std::string_view name, LSTATUS status) {
    const int length = static_cast<int>(name.size());
    if (status == ERROR_UNSUPPORTED_TYPE) {
        std::fprintf(stderr, "lumivortex: ignoring the stored %.*s (not text)\n", length, name.data());
        return;
    }
    std::fprintf(stderr, "lumivortex: cannot %s the stored %.*s (Windows error %ld)\n", doing, length, name.data(),
                 static_cast<long>(status));
}

}  // namespace

std::optional<std::string> readUserSetting(std::string_view name) {
    const std::wstring valueName = widen(std::string(name));
    DWORD bytes = 0;
    LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, userSettingsKey, valueName.c_str(), RRF_RT_REG_SZ, nullptr,
                                  nullptr, &bytes);
    if (status == ERROR_FILE_NOT_FOUND) return std::nullopt;
    std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (status == ERROR_SUCCESS)
        status = RegGetValueW(HKEY_CURRENT_USER, userSettingsKey, valueName.c_str(), RRF_RT_REG_SZ, nullptr,
                              text.data(), &bytes);
    if (status != ERROR_SUCCESS) {
        reportStoreProblem("read", name, status);
        return std::nullopt;
    }
    return narrow(text.c_str());
}

bool writeUserSetting(std::string_view name, std::string_view value) {
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, userSettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                     &key, nullptr);
    if (status == ERROR_SUCCESS) {
        const std::wstring text = widen(std::string(value));
        status = RegSetValueExW(key, widen(std::string(name)).c_str(), 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(text.c_str()),
                                static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    if (status != ERROR_SUCCESS) reportStoreProblem("write", name, status);
    return status == ERROR_SUCCESS;
}

}  // namespace lumivortex::platform::win32
