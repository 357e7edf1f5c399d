#include "app/win32/parameter_line.h"

#include <optional>
#include <string>
#include <string_view>

#include "app/form.h"
#include "app/win32/focus_mark.h"
#include "app/win32/form_accessibility.h"
#include "base/text_conversion.h"
#include "launch/command_line.h"

namespace ashveil {

namespace {

// `text` as the parameter line may hold it (see OneLine), or nothing if the
// conversion itself fails; no exception may leave a window procedure.
std::optional<std::wstring> AsOneLine(std::wstring_view text) noexcept {
  try {
    return ToWide(OneLine(ToUtf8(text)));
  } catch (...) {
    return std::nullopt;
  }
}

// Pastes the clipboard's text into `line` as one line.
void Paste(HWND line) {
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(line)) {
    return;
  }
  std::wstring text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      // The whole block, not up to the first NUL: a NUL inside the text
      // becomes a blank like a line break. The terminator, and whatever
      // the block holds beyond it, cannot be told from NULs at the end of
      // the text, so NULs at the end are dropped.
      std::size_t length = GlobalSize(data) / sizeof(wchar_t);
      while (length > 0 && chars[length - 1] == L'\0') --length;
      try {
        text.assign(chars, length);
      } catch (...) {
        text.clear();
      }
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  if (const auto one_line = AsOneLine(text)) {
    SendMessageW(line, EM_REPLACESEL, TRUE,
                 reinterpret_cast<LPARAM>(one_line->c_str()));
  }
}

LRESULT ParameterLineProc(const ControlSubclass& subclass, HWND line,
                          UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PASTE:
      // A single-line Edit would paste only up to the first line break.
      Paste(line);
      return 0;
    case WM_CHAR:
      // A line break or a NUL typed (Ctrl+Enter, Ctrl+M, Ctrl+@) becomes a
      // blank, as in a paste; the Edit would drop it. Enter itself never
      // arrives here: the dialog keyboard takes it first.
      if (wparam == L'\r' || wparam == L'\n' || wparam == L'\0') {
        return CallOriginal(subclass, line, WM_CHAR, L' ', lparam);
      }
      break;
    case WM_NCPAINT: {
      // The frame as the system draws it, with the focus mark over it.
      const LRESULT result =
          CallOriginal(subclass, line, message, wparam, lparam);
      DrawLineFocusMark(line);
      return result;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      // The mark comes or goes with the focus: the frame is drawn again.
      const LRESULT result =
          CallOriginal(subclass, line, message, wparam, lparam);
      RedrawWindow(line, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
      return result;
    }
    case WM_SETTEXT:
      // Text set from outside (an accessibility tool, say) is one line too.
      if (lparam != 0) {
        if (const auto text =
                AsOneLine(reinterpret_cast<const wchar_t*>(lparam))) {
          return CallOriginal(subclass, line, WM_SETTEXT, wparam,
                              reinterpret_cast<LPARAM>(text->c_str()));
        }
      }
      break;
    default:
      break;
  }
  return AnswerGetObjectOrCallOriginal(subclass, line, message, wparam, lparam);
}

}  // namespace

void MakeParameterLine(HWND line, ControlSubclass& subclass) {
  // The parameter line has no length limit of its own (an Edit stops at
  // 30,000 characters unless told otherwise).
  SendMessageW(line, EM_SETLIMITTEXT, 0, 0);
  subclass.procedure = ParameterLineProc;
  subclass.id = ControlId::kText1;
  InstallSubclass(line, subclass);
}

}  // namespace ashveil
