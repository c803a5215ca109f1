// PNG decoding and encoding with the Windows Imaging Component. Decoding
// converts to straight (not premultiplied) 32-bit BGRA, the raster's byte
// order, as the libpng path does.
#include "editor/LicePng.h"

#include <objbase.h>
#include <wincodec.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <new>

namespace {

// COM for the calling thread for as long as this lives; a thread that already
// runs COM in another mode keeps it (the imaging factory works in both).
class ComScope {
public:
  // RPC_E_CHANGED_MODE here means the thread already runs COM in the other mode.
  ComScope() : result(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ~ComScope() {
    // Only a successful initialisation, S_FALSE included, is balanced by CoUninitialize.
    if (SUCCEEDED(result)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  bool Usable() const { return SUCCEEDED(result) || result == RPC_E_CHANGED_MODE; }

private:
  HRESULT result;
};

// Releases a COM interface when it goes out of scope.
template <class T> class ComPtr {
public:
  ComPtr() = default;
  ~ComPtr() {
    if (p) p->Release();
  }
  // Not copyable, so no interface is released twice.
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  // Address of the slot, for calls that create an interface into it.
  T** Out() { return &p; }
  T* operator->() const { return p; }
  T* Get() const { return p; }

private:
  T* p = nullptr;
};

bool MakeFactory(ComPtr<IWICImagingFactory>& factory) {
  return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IWICImagingFactory,
                                    reinterpret_cast<void**>(factory.Out())));
}

} // namespace

// Length must fit the DWORD that InitializeFromMemory takes; the size the bitmap is built with
// comes from the header probe.
LICE_MemBitmap* LICE_DecodePngBytes(const void* bytes, size_t length) {
  int w = 0, h = 0;
  // The header check also refuses sizes the bitmap would not take.
  if (!bytes || length < 8 || length > 0xFFFFFFFFu || !LICE_ReadPngSize(bytes, length, &w, &h))
    return nullptr;
  ComScope com;
  if (!com.Usable()) return nullptr;
  ComPtr<IWICImagingFactory> factory;
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  ComPtr<IWICBitmapSource> converted;
  // Each step runs only if the previous one succeeded; on failure the ComPtrs release whatever was
  // created. WICConvertBitmapSource yields straight 32-bit BGRA whatever the PNG's own format.
  if (!MakeFactory(factory) || FAILED(factory->CreateStream(stream.Out())) ||
      FAILED(stream->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(bytes)),
                                          DWORD(length))) ||
      FAILED(factory->CreateDecoderFromStream(stream.Get(), &GUID_ContainerFormatPng,
                                              WICDecodeMetadataCacheOnDemand, decoder.Out())) ||
      FAILED(decoder->GetFrame(0, frame.Out())) ||
      FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame.Get(), converted.Out())))
    return nullptr;
  UINT fw = 0, fh = 0;
  // The decoded size must match the header the bitmap is sized from.
  if (FAILED(converted->GetSize(&fw, &fh)) || int(fw) != w || int(fh) != h) return nullptr;
  std::unique_ptr<LICE_MemBitmap> bm(new (std::nothrow) LICE_MemBitmap(w, h));
  if (!bm || bm->Width() != w || bm->Height() != h || !bm->PixelPointer()) return nullptr;
  // The stride is the bitmap's own row span, so each row lands at its padded offset; the buffer
  // size is stride times height.
  const UINT stride = UINT(bm->RowSpan()) * 4;
  const UINT size = stride * UINT(h);
  if (FAILED(converted->CopyPixels(nullptr, stride, size,
                                   reinterpret_cast<BYTE*>(bm->PixelPointer()))))
    return nullptr;
  return bm.release();
}

// Encodes 32-bit BGRA rows with WIC's PNG encoder, writing into a growable memory stream.
bool LICE_EncodePng(LICE_IBitmap* bm, std::vector<uint8_t>& out) {
  out.clear();
  if (!bm || bm->Width() <= 0 || bm->Height() <= 0 || !bm->PixelPointer()) return false;
  ComScope com;
  if (!com.Usable()) return false;
  ComPtr<IWICImagingFactory> factory;
  ComPtr<IStream> memory;
  ComPtr<IWICBitmapEncoder> encoder;
  ComPtr<IWICBitmapFrameEncode> frame;
  // With TRUE, the HGLOBAL is freed when the stream is released.
  if (!MakeFactory(factory) || FAILED(CreateStreamOnHGlobal(nullptr, TRUE, memory.Out())) ||
      FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out())) ||
      FAILED(encoder->Initialize(memory.Get(), WICBitmapEncoderNoCache)) ||
      FAILED(encoder->CreateNewFrame(frame.Out(), nullptr)) || FAILED(frame->Initialize(nullptr)))
    return false;
  const UINT w = UINT(bm->Width()), h = UINT(bm->Height());
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
  // SetPixelFormat may substitute the nearest format it supports; anything other than 32-bit BGRA
  // is refused, since the rows are passed in unconverted.
  if (FAILED(frame->SetSize(w, h)) || FAILED(frame->SetPixelFormat(&format)) ||
      !IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA))
    return false;
  for (UINT y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<BYTE*>(LICE_PixelAt(bm, 0, int(y)));
    // One row per call, with a stride of width x 4, because rows are fetched one at a time through
    // LICE_PixelAt.
    if (FAILED(frame->WritePixels(1, w * 4, w * 4, row))) return false;
  }
  // The frame is committed first, then the encoder; only after both is the stream a complete PNG.
  if (FAILED(frame->Commit()) || FAILED(encoder->Commit())) return false;
  STATSTG stat{};
  if (FAILED(memory->Stat(&stat, STATFLAG_NONAME))) return false;
  const LARGE_INTEGER start{};
  // Writing left the stream position at its end, so it is rewound before the whole PNG is read
  // back.
  if (FAILED(memory->Seek(start, STREAM_SEEK_SET, nullptr))) return false;
  out.resize(size_t(stat.cbSize.QuadPart));
  ULONG got = 0;
  // A short read counts as a failure and empties out.
  if (FAILED(memory->Read(out.data(), ULONG(out.size()), &got)) || got != out.size()) {
    out.clear();
    return false;
  }
  return true;
}
