// The settings dialogue, built in memory from the lists it shows: per list
// a label and a drop-down list in one row, then OK and Cancel. The dialog
// manager runs it (Tab, Enter for OK, Esc and the close box for Cancel).
// The lists reach the dialogue procedure through its creation parameter;
// OK copies the choices back into them, everything else leaves them.
#include <cstdio>
#include <vector>

#include "platform/win32/backend_state.h"
#include "platform/win32/win32.h"

namespace lumivortex::platform::win32 {
namespace {

constexpr wchar_t dialogTitle[] = L"Lumivortex settings";

// Dialogue units: rows of lists, the buttons below them.
constexpr short margin = 7, rowHeight = 18, labelWidth = 50, listLeft = 63, listWidth = 90;
constexpr short dialogWidth = listLeft + listWidth + margin;
constexpr short buttonWidth = 50, buttonHeight = 14, buttonGap = 4;
constexpr short listItemHeight = 10;  // per value, for the height of the open list
constexpr int firstListId = 100;

// Control classes by their predefined atoms.
constexpr WORD buttonClass = 0x0080, staticClass = 0x0082, comboBoxClass = 0x0085;

// A DLGTEMPLATE with its items, written word by word.
class DialogTemplate {
public:
    void header(DWORD style, short width, short height, WORD items, std::wstring_view title) {
        doubleWord(style);
        doubleWord(0);  // extended style
        words.push_back(items);
        place(0, 0, width, height);
        words.push_back(0);  // no menu
        words.push_back(0);  // the dialogue class
        text(title);
        words.push_back(8);  // DS_SETFONT: point size and face
        text(L"MS Shell Dlg");
    }

    void item(WORD atom, DWORD style, short x, short y, short width, short height, WORD id, std::wstring_view title) {
        if (words.size() % 2) words.push_back(0);  // every item starts on a DWORD boundary
        doubleWord(style | WS_CHILD | WS_VISIBLE);
        doubleWord(0);
        place(x, y, width, height);
        words.push_back(id);
        words.push_back(0xFFFF);
        words.push_back(atom);
        text(title);
        words.push_back(0);  // no creation data
    }

    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words.data()); }

private:
    std::vector<WORD> words;  // the allocation is DWORD-aligned, as the template must be

    void doubleWord(DWORD value) {
        words.push_back(LOWORD(value));
        words.push_back(HIWORD(value));
    }
    void place(short x, short y, short width, short height) {
        for (short value : {x, y, width, height}) words.push_back(static_cast<WORD>(value));
    }
    void text(std::wstring_view title) {
        words.insert(words.end(), title.begin(), title.end());
        words.push_back(0);
    }
};

DialogTemplate layOut(std::span<const SettingList> lists) {
    const auto rows = static_cast<short>(lists.size());
    const short buttonTop = margin + rows * rowHeight + buttonGap;
    DialogTemplate dialog;
    dialog.header(DS_SETFONT | DS_MODALFRAME | DS_CENTER | DS_SETFOREGROUND | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                  dialogWidth, buttonTop + buttonHeight + margin, static_cast<WORD>(2 * rows + 2), dialogTitle);
    for (short row = 0; row < rows; ++row) {
        const SettingList& list = lists[static_cast<std::size_t>(row)];
        const short top = margin + row * rowHeight;
        dialog.item(staticClass, SS_LEFT, margin, top + 2, labelWidth, 8, 0xFFFF, widen(std::string(list.name)));
        const auto openHeight = static_cast<short>(buttonHeight + listItemHeight * list.values.size());
        dialog.item(comboBoxClass, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, listLeft, top, listWidth, openHeight,
                    static_cast<WORD>(firstListId + row), L"");
    }
    dialog.item(buttonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, dialogWidth - margin - 2 * buttonWidth - buttonGap,
                buttonTop, buttonWidth, buttonHeight, IDOK, L"OK");
    dialog.item(buttonClass, BS_PUSHBUTTON | WS_TABSTOP, dialogWidth - margin - buttonWidth, buttonTop, buttonWidth,
                buttonHeight, IDCANCEL, L"Cancel");
    return dialog;
}

std::span<SettingList>& listsOf(HWND dialog) {
    return *reinterpret_cast<std::span<SettingList>*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

void fillLists(HWND dialog, std::span<const SettingList> lists) {
    for (std::size_t row = 0; row < lists.size(); ++row) {
        HWND control = GetDlgItem(dialog, firstListId + static_cast<int>(row));
        for (std::string_view value : lists[row].values)
            SendMessageW(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(widen(std::string(value)).c_str()));
        SendMessageW(control, CB_SETCURSEL, lists[row].chosen, 0);
    }
}

void takeChoices(HWND dialog, std::span<SettingList> lists) {
    for (std::size_t row = 0; row < lists.size(); ++row) {
        const LRESULT chosen = SendDlgItemMessageW(dialog, firstListId + static_cast<int>(row), CB_GETCURSEL, 0, 0);
        if (chosen >= 0 && static_cast<std::size_t>(chosen) < lists[row].values.size())
            lists[row].chosen = static_cast<std::size_t>(chosen);
    }
}

INT_PTR CALLBACK dialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        fillLists(dialog, listsOf(dialog));
        return TRUE;  // the focus goes to the first list
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) takeChoices(dialog, listsOf(dialog));
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

}  // namespace

bool askSettings(std::uintptr_t owner, std::span<SettingList> lists) {
    HWND ownerWindow = handleFromValue(owner);
    if (!IsWindow(ownerWindow)) ownerWindow = nullptr;
    const DialogTemplate dialog = layOut(lists);
    const INT_PTR answer = DialogBoxIndirectParamW(programInstance(), dialog.get(), ownerWindow, dialogProcedure,
                                                   reinterpret_cast<LPARAM>(&lists));
    if (answer == -1) std::fprintf(stderr, "lumivortex: cannot show the settings dialogue (Windows error %lu)\n",
                                   GetLastError());
    return answer == IDOK;
}

}  // namespace lumivortex::platform::win32
