// Dragging result rows to other programs: the rows' files as a CF_HDROP file list in an OLE data
// object, so the shell and players take them like files dragged from a folder window.
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/wintext_win.h"
#include "ui/result_actions_win.h"
#include "wingui/listview_win.h"

namespace sx {

namespace {

// Returns a new movable block with the bytes of `from`, which the receiver must free; null when
// the allocation fails. `from` stays with its owner.
HGLOBAL copyGlobal(HGLOBAL from) {
  const SIZE_T size = GlobalSize(from);
  HGLOBAL to = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!to) return nullptr;
  void* source = GlobalLock(from);
  void* target = GlobalLock(to);
  if (source && target) copyBytes(target, size, source, size);
  if (target) GlobalUnlock(to);
  if (source) GlobalUnlock(from);
  return to;
}

// The reference count and interface query of a COM object offering one interface.
template <class Interface, const IID& kInterfaceId>
class ComObject : public Interface {
 public:
  // Virtual because Release deletes through this base: without it the derived destructor, which
  // frees FileListData's block, would not run.
  virtual ~ComObject() = default;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, kInterfaceId)) {
      *out = static_cast<Interface*>(this);
      // The pointer handed out carries its own reference, which the receiver gives back with
      // Release.
      this->AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is kept in a local because refs_ is gone once `delete this` has run.
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

 private:
  // Starts at 1 for the creator, so an object made with new needs no AddRef but does need one
  // Release.
  LONG refs_ = 1;
};

// Offers one format: the file list.
class FileListData : public ComObject<IDataObject, IID_IDataObject> {
 public:
  // Takes ownership of the block: it is freed with the object, not by whoever made it.
  explicit FileListData(HGLOBAL files) : files_(files) {}
  virtual ~FileListData() { GlobalFree(files_); }


  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    // QueryGetData also turns away a null format, so `format` needs no test of its own here.
    if (QueryGetData(format) != S_OK || !medium) return DV_E_FORMATETC;
    HGLOBAL copy = copyGlobal(files_);
    if (!copy) return E_OUTOFMEMORY;
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = copy;
    // With no release object the receiver frees hGlobal itself through ReleaseStgMedium. That is
    // why each call gives out a copy: files_ must survive for later calls and for the destructor.
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    if (!format) return E_INVALIDARG;
    // tymed is a set of bits, so a caller offering TYMED_HGLOBAL | TYMED_ISTREAM is accepted;
    // comparing for equality would refuse it.
    if (format->cfFormat != CF_HDROP || !(format->tymed & TYMED_HGLOBAL) || format->dwAspect != DVASPECT_CONTENT)
      return DV_E_FORMATETC;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    if (out) out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
    if (direction != DATADIR_GET) return E_NOTIMPL;
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return SHCreateStdEnumFmtEtc(1, &format, out);
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  HGLOBAL files_;
};

class DragSource : public ComObject<IDropSource, IID_IDropSource> {
 public:
  // OLE asks this whenever the keys or buttons change during the drag. Escape is tested first, so
  // it cancels even if the left button is up by then; releasing the button alone drops.
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override {
    if (escape) return DRAGDROP_S_CANCEL;
    if (!(keys & MK_LBUTTON)) return DRAGDROP_S_DROP;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

}  // namespace

// Builds a DROPFILES header followed by the names, each ended by a null, with one more null
// closing the list. For "C:\a.mp3" and "C:\b.mp3" that is 9 + 9 + 1 = 19 wide characters, so 20 +
// 38 = 58 bytes. The caller owns the block; null means no paths or no memory.
HGLOBAL makeDropFiles(const std::vector<std::string>& paths) {
  if (paths.empty()) return nullptr;
  std::wstring names;
  for (const std::string& p : paths) {
    names += toWide(p);
    names += L'\0';
  }
  names += L'\0';
  const size_t bytes = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  if (!block) return nullptr;
  auto* drop = static_cast<DROPFILES*>(GlobalLock(block));
  if (!drop) {
    GlobalFree(block);
    return nullptr;
  }
  // The names' offset from the start of the block, here directly behind the header.
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  copyBytes(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), bytes - sizeof(DROPFILES), names.data(),
            names.size() * sizeof(wchar_t));
  GlobalUnlock(block);
  return block;
}

void beginResultDrag(HWND dialog, HWND list) {
  // Disk and disc rows give their paths as stored (nothing is asked while the mouse is held),
  // remote rows their own play lists.
  const TargetServices services = targetServices(dialog);
  std::vector<std::string> paths;
  for (const ResultRow& row : selectedResultRows(list)) {
    std::string target;
    // Rows without a usable target are left out; if none remains, makeDropFiles returns null and
    // no drag starts.
    if (rowTarget(row, target, nullptr, kTargetItemPlayList, services) != kKindSkip) paths.push_back(target);
  }
  HGLOBAL files = makeDropFiles(paths);
  if (!files) return;
  // The program's loop has initialised OLE; a test's thread may not have.
  const HRESULT ole = OleInitialize(nullptr);
  // From here the block belongs to `data`, so no path below frees it directly.
  auto* data = new FileListData(files);
  auto* source = new DragSource;
  DWORD effect = 0;
  // Returns only when the drag ends. Only copying is offered, so a target cannot move the user's
  // files.
  DoDragDrop(data, source, DROPEFFECT_COPY, &effect);
  // Gives up the creator's references; a target still holding the data keeps it alive. This comes
  // before OLE is closed.
  data->Release();
  source->Release();
  // S_FALSE, for a thread already initialised, counts as success too and needs its matching
  // OleUninitialize; a failed call must not be matched.
  if (SUCCEEDED(ole)) OleUninitialize();
}

}  // namespace sx
