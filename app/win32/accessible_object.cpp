#include "app/win32/accessible_object.h"

#include <oleacc.h>

#include <new>

#include "app/win32/com_library.h"
#include "base/system_library_win32.h"

namespace ashveil {

namespace {

// The exe imports only what every Windows has loaded anyway (see
// tests/windows/check_exe.cmake); the accessibility library and COM are
// needed only once a screen reader asks, so they are loaded then, by name,
// and stay loaded for the rest of the run.
struct AccessibilityLibrary {
  using CreateStd = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
  using ResultFromObject = LRESULT(WINAPI*)(REFIID, WPARAM, IUnknown*);
  using AllocString = BSTR(WINAPI*)(const OLECHAR*);

  CreateStd create_std_accessible_object = nullptr;
  ResultFromObject lresult_from_object = nullptr;
  AllocString sys_alloc_string = nullptr;

  bool usable() const {
    return create_std_accessible_object != nullptr &&
           lresult_from_object != nullptr && sys_alloc_string != nullptr;
  }

  static const AccessibilityLibrary& Get() {
    static const AccessibilityLibrary library = Load();
    return library;
  }

 private:
  static AccessibilityLibrary Load() {
    AccessibilityLibrary library;
    // The object handed to the reader's process is marshalled through
    // COM, which wants the window's thread in an apartment.
    ComLibrary::Get();
    const HMODULE oleacc = LoadFromSystemFolder(L"oleacc.dll");
    const HMODULE oleaut = LoadFromSystemFolder(L"oleaut32.dll");
    library.create_std_accessible_object =
        FindFunction<CreateStd>(oleacc, "CreateStdAccessibleObject");
    library.lresult_from_object =
        FindFunction<ResultFromObject>(oleacc, "LresultFromObject");
    library.sys_alloc_string =
        FindFunction<AllocString>(oleaut, "SysAllocString");
    return library;
  }
};

bool IsSelf(const VARIANT& child) {
  return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// The system's accessible object of a control, with the role and the name
// of AccessibleFacts in place of its own; every other question goes to the
// system's object unchanged.
class AccessibleObjectWithFacts final : public IAccessible {
 public:
  AccessibleObjectWithFacts(IAccessible* standard, AccessibleFacts facts)
      : standard_(standard), facts_(facts) {}
  AccessibleObjectWithFacts(const AccessibleObjectWithFacts&) = delete;
  AccessibleObjectWithFacts& operator=(const AccessibleObjectWithFacts&) =
      delete;

  // IUnknown:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(iid, __uuidof(IUnknown)) ||
        IsEqualIID(iid, __uuidof(IDispatch)) ||
        IsEqualIID(iid, __uuidof(IAccessible))) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    return static_cast<ULONG>(InterlockedIncrement(&references_));
  }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IDispatch: late-bound callers reach the system's object, since
  // screen readers ask through the interface's own methods.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    return standard_->GetTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale,
                                        ITypeInfo** info) override {
    return standard_->GetTypeInfo(index, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names,
                                          UINT count, LCID locale,
                                          DISPID* ids) override {
    return standard_->GetIDsOfNames(iid, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale,
                                   WORD flags, DISPPARAMS* parameters,
                                   VARIANT* result, EXCEPINFO* exception,
                                   UINT* argument_error) override {
    return standard_->Invoke(id, iid, locale, flags, parameters, result,
                             exception, argument_error);
  }

  // IAccessible, the facts of our own:
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (!IsSelf(child) || facts_.name == nullptr) {
      return standard_->get_accName(child, name);
    }
    if (name == nullptr) return E_POINTER;
    *name = AccessibilityLibrary::Get().sys_alloc_string(facts_.name);
    return *name != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (!IsSelf(child) || facts_.role == 0) {
      return standard_->get_accRole(child, role);
    }
    if (role == nullptr) return E_POINTER;
    role->vt = VT_I4;
    role->lVal = facts_.role;
    return S_OK;
  }

  // IAccessible, the rest as the system has it:
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return standard_->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    return standard_->get_accChildCount(count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child,
                                         IDispatch** result) override {
    return standard_->get_accChild(child, result);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return standard_->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child,
                                               BSTR* text) override {
    if (!IsSelf(child) || facts_.description == nullptr) {
      return standard_->get_accDescription(child, text);
    }
    if (text == nullptr) return E_POINTER;
    *text = AccessibilityLibrary::Get().sys_alloc_string(facts_.description);
    return *text != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child,
                                         VARIANT* state) override {
    return standard_->get_accState(child, state);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return standard_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child,
                                             LONG* topic) override {
    return standard_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child,
                                                    BSTR* keys) override {
    return standard_->get_accKeyboardShortcut(child, keys);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
    return standard_->get_accFocus(child);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
    return standard_->get_accSelection(children);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child,
                                                 BSTR* action) override {
    return standard_->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    return standard_->accSelect(flags, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width,
                                        LONG* height, VARIANT child) override {
    return standard_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start,
                                        VARIANT* end) override {
    return standard_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top,
                                       VARIANT* child) override {
    return standard_->accHitTest(left, top, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    return standard_->accDoDefaultAction(child);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    return standard_->put_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return standard_->put_accValue(child, value);
  }

 private:
  ~AccessibleObjectWithFacts() { standard_->Release(); }

  IAccessible* standard_;
  AccessibleFacts facts_;
  LONG references_ = 1;
};

}  // namespace

LRESULT AnswerGetObject(HWND control, WPARAM wparam, LPARAM lparam,
                        const AccessibleFacts& facts) {
  // The object id arrives as a 32-bit value in a wider parameter.
  if (static_cast<LONG>(static_cast<DWORD>(lparam)) != OBJID_CLIENT) return 0;
  const AccessibilityLibrary& library = AccessibilityLibrary::Get();
  if (!library.usable()) return 0;
  IAccessible* standard = nullptr;
  if (FAILED(library.create_std_accessible_object(
          control, OBJID_CLIENT, __uuidof(IAccessible),
          reinterpret_cast<void**>(&standard))) ||
      standard == nullptr) {
    return 0;
  }
  // No exception may leave a window procedure: a failed allocation only
  // leaves the system's own answer.
  auto* accessible =
      new (std::nothrow) AccessibleObjectWithFacts(standard, facts);
  if (accessible == nullptr) {
    standard->Release();
    return 0;
  }
  const LRESULT result =
      library.lresult_from_object(__uuidof(IAccessible), wparam, accessible);
  // LresultFromObject holds its own reference for the asker.
  accessible->Release();
  return result < 0 ? 0 : result;
}

}  // namespace ashveil
