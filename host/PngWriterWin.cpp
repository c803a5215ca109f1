// PNG files through the Windows Imaging Component.
#include "host/PngWriter.h"

#include "host/HostError.h"
#include "synth/Utf8File.h"

#include <objbase.h>
#include <wincodec.h>
#include <windows.h>

#include <cstdio>
#include <vector>

namespace thudhost {

namespace {

// Releases its interface pointer at scope end; the declarations below are destroyed in reverse,
// frame first and factory last.
template <class T> struct Released {
  T* p = nullptr;
  ~Released() {
    if (p) p->Release();
  }
};

// The picture as PNG bytes in memory; empty on failure.
std::vector<unsigned char> Encode(const uint32_t* pixels, int width, int height) {
  std::vector<unsigned char> bytes;
  // The result is kept so CoUninitialize runs only when this initialisation succeeded, which
  // includes S_FALSE on a thread already initialised the same way.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  {
    // The inner block releases every interface before CoUninitialize runs.
    Released<IWICImagingFactory> factory;
    Released<IStream> memory;
    Released<IWICBitmapEncoder> encoder;
    Released<IWICBitmapFrameEncode> frame;
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    // SetPixelFormat may substitute the nearest format it supports; the final IsEqualGUID refuses
    // anything but 32bppBGRA, since the words are written unconverted.
    bool ok =
        SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IWICImagingFactory, reinterpret_cast<void**>(&factory.p))) &&
        SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &memory.p)) &&
        SUCCEEDED(factory.p->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder.p)) &&
        SUCCEEDED(encoder.p->Initialize(memory.p, WICBitmapEncoderNoCache)) &&
        SUCCEEDED(encoder.p->CreateNewFrame(&frame.p, nullptr)) &&
        SUCCEEDED(frame.p->Initialize(nullptr)) &&
        SUCCEEDED(frame.p->SetSize(UINT(width), UINT(height))) &&
        SUCCEEDED(frame.p->SetPixelFormat(&format)) &&
        IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA);
    // Words 0xAARRGGBB are bytes B, G, R, A in memory: 32bppBGRA as they are.
    const UINT stride = UINT(width) * 4;
    // Four bytes per pixel: a width of 100 gives a stride of 400 bytes and 400 * height in all;
    // the const_cast is needed because WritePixels takes a non-const pointer.
    ok = ok &&
         SUCCEEDED(frame.p->WritePixels(UINT(height), stride, stride * UINT(height),
                                        reinterpret_cast<BYTE*>(const_cast<uint32_t*>(pixels))));
    // The frame is committed before the encoder.
    ok = ok && SUCCEEDED(frame.p->Commit()) && SUCCEEDED(encoder.p->Commit());
    STATSTG stat{};
    const LARGE_INTEGER start{};
    // Stat gives the encoded size; the seek rewinds because encoding left the position at the end.
    ok = ok && SUCCEEDED(memory.p->Stat(&stat, STATFLAG_NONAME)) &&
         SUCCEEDED(memory.p->Seek(start, STREAM_SEEK_SET, nullptr));
    if (ok) {
      bytes.resize(size_t(stat.cbSize.QuadPart));
      ULONG got = 0;
      // A failed or short read empties the result, which WritePng reports as a failed write.
      if (FAILED(memory.p->Read(bytes.data(), ULONG(bytes.size()), &got)) || got != bytes.size())
        bytes.clear();
    }
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return bytes;
}

} // namespace

void WritePng(const std::string& path, const uint32_t* pixels, int width, int height) {
  if (!pixels || width <= 0 || height <= 0) throw HostError("no picture to write to " + path);
  const std::vector<unsigned char> bytes = Encode(pixels, width, height);
  if (bytes.empty()) throw HostError("cannot write '" + path + "'");
  std::FILE* file = Grindwerk::OpenUtf8File(path.c_str(), "wb");
  if (!file) throw HostError("cannot write '" + path + "'");
  // A short write or a failed close both throw.
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  ok = (std::fclose(file) == 0) && ok;
  if (!ok) throw HostError("cannot write '" + path + "'");
}

} // namespace thudhost
