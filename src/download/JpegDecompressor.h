#pragma once
// libjpeg with errors that return to the caller: libjpeg's default error
// handler ends the process; this one jumps back to the reader's setjmp.
// Only for the files that read JPEG data through libjpeg.

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace download {

struct TErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf escape;
};

[[noreturn]] inline void OnError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<TErrorManager*>(cinfo->err);
  std::longjmp(err->escape, 1);
}

inline void Quiet(j_common_ptr) {}

struct TDecompressor {
  jpeg_decompress_struct cinfo{};
  TErrorManager err{};
  TDecompressor() {
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = OnError;
    err.base.output_message = Quiet;
  }
};

// libjpeg reports errors by longjmp, so nothing with a destructor may live in
// the frames it jumps over, and the decompressor, which libjpeg changes after
// the setjmp, lives in the frame above the one that calls it.
template <class TAttach, class TUse>
bool ReadJpegWith(TDecompressor& d, TAttach&& attach, TUse&& use) {
  if (setjmp(d.err.escape)) {
    jpeg_destroy_decompress(&d.cinfo);
    return false;
  }
  jpeg_create_decompress(&d.cinfo);
  attach(d.cinfo);
  const bool read = jpeg_read_header(&d.cinfo, TRUE) == JPEG_HEADER_OK && use(d.cinfo);
  jpeg_destroy_decompress(&d.cinfo);
  return read;
}

// One read of a JPEG: `attach(cinfo)` points libjpeg at the data (and may set
// a progress monitor), the header is read, then `use(cinfo)` does the rest and
// says whether it succeeded. Any libjpeg error, in `use` too, makes the read
// false, and libjpeg's memory is freed on every path. `attach` and `use` keep
// their C++ objects in the caller's frame, by reference, never in their own.
template <class TAttach, class TUse>
bool ReadJpeg(TAttach&& attach, TUse&& use) {
  TDecompressor d;
  return ReadJpegWith(d, attach, use);
}

}  // namespace download
