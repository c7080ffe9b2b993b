/*
 * Converts between StandIn::Model::Picture and TIFF and PNG encodings; a Picture is row-major
 * 8-bit RGB with width*3 bytes per row. TIFF files are written with libtiff directly, and TIFF
 * bytes are read through in-memory stream callbacks. PNG is written into a byte vector and read
 * from a byte range through libpng's custom I/O hooks. A scoped guard silences libtiff's global
 * error and warning handlers for the span of each TIFF call. libpng errors unwind through setjmp
 * into each function's failure branch. Every failure shows only as a false return.
 */
#include "PictureCodec.hpp"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>

#include <png.h>
#include <tiffio.h>

namespace Host {

namespace {

// libtiff reports through global handlers; a picture that fails shows in the return value.
void Quiet (const char*, const char*, va_list) {}

// Installs the no-op handlers on construction and restores the previous ones on destruction, so
// every return path of the TIFF functions puts them back.
struct QuietTiff {
    QuietTiff () : error (TIFFSetErrorHandler (Quiet)), warning (TIFFSetWarningHandler (Quiet)) {}
    ~QuietTiff ()
    {
        TIFFSetErrorHandler (error);
        TIFFSetWarningHandler (warning);
    }
    TIFFErrorHandler error;
    TIFFErrorHandler warning;
};

// TIFF bytes in memory, read through libtiff's client callbacks.
struct MemoryStream {
    const char* bytes;
    toff_t size;
    toff_t position;
};

// Copies at most the bytes left after position and advances position by that amount. Example: size
// 100, position 90, count 16 copies 10 bytes. At or past the end, or for a non-positive count, it
// returns 0, which libtiff takes as no more data.
tmsize_t StreamRead (thandle_t h, void* buffer, tmsize_t count)
{
    auto* s = static_cast<MemoryStream*> (h);
    if (count <= 0 || s->position >= s->size)
        return 0;
    const toff_t available = s->size - s->position;
    const toff_t n = std::min<toff_t> (available, static_cast<toff_t> (count));
    std::memcpy (buffer, s->bytes + s->position, static_cast<std::size_t> (n));
    s->position += n;
    return static_cast<tmsize_t> (n);
}

// The stream is opened read-only, so any write reports zero bytes written.
tmsize_t StreamWrite (thandle_t, void*, tmsize_t)
{
    return 0;
}

// Positions relative to the start, the current position or the end, as whence chooses; SEEK_END
// with offset 0 on 100 bytes gives 100. The position is not clamped to size; StreamRead returns 0
// for any position at or past the end.
toff_t StreamSeek (thandle_t h, toff_t offset, int whence)
{
    auto* s = static_cast<MemoryStream*> (h);
    toff_t base = 0;
    if (whence == SEEK_CUR)
        base = s->position;
    else if (whence == SEEK_END)
        base = s->size;
    s->position = base + offset;
    return s->position;
}

// Nothing to release: the bytes belong to the caller, and the MemoryStream lives on DecodeTiff's
// stack.
int StreamClose (thandle_t)
{
    return 0;
}

toff_t StreamSize (thandle_t h)
{
    return static_cast<MemoryStream*> (h)->size;
}

// libpng hands over encoded output in pieces; each piece is appended to the vector registered with
// png_set_write_fn.
void PngWrite (png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*> (png_get_io_ptr (png));
    out->insert (out->end (), data, data + length);
}

void PngFlush (png_structp) {}

struct PngSource {
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t position;
};

// libpng calls this for each piece of input. Asking for more than remains raises png_error, which
// jumps to DecodePng's failure branch instead of reading past the buffer.
void PngRead (png_structp png, png_bytep data, png_size_t length)
{
    auto* source = static_cast<PngSource*> (png_get_io_ptr (png));
    if (length > source->size - source->position)
        png_error (png, "truncated");
    std::memcpy (data, source->bytes + source->position, length);
    source->position += length;
}

}  // namespace

// Writes uncompressed 8-bit RGB, top row first, one scanline at a time. It stops at the first
// scanline that fails, still closes the file, and then returns false.
bool WriteTiffFile (const std::string& path, const StandIn::Model::Picture& picture)
{
    QuietTiff quiet;
    TIFF* tiff = TIFFOpen (path.c_str (), "w");
    if (tiff == nullptr)
        return false;
    TIFFSetField (tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t> (picture.width));
    TIFFSetField (tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t> (picture.height));
    TIFFSetField (tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField (tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField (tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField (tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField (tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField (tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // Passing 0 lets libtiff choose how many rows go in each strip.
    TIFFSetField (tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize (tiff, 0));
    bool ok = true;
    // Each row is copied into a mutable buffer because TIFFWriteScanline takes a non-const
    // pointer.
    std::vector<std::uint8_t> row (static_cast<std::size_t> (picture.width) * 3);
    for (int y = 0; y < picture.height && ok; ++y) {
        std::memcpy (row.data (), &picture.rgb[static_cast<std::size_t> (y) * row.size ()], row.size ());
        ok = TIFFWriteScanline (tiff, row.data (), static_cast<uint32_t> (y), 0) == 1;
    }
    TIFFClose (tiff);
    return ok;
}

// Reads the bytes through the stream callbacks, so no file is needed. The 'm' in the mode turns
// off memory mapping. The picture is written only when the whole image decodes.
bool DecodeTiff (const char* bytes, std::size_t size, StandIn::Model::Picture* picture)
{
    QuietTiff quiet;
    MemoryStream stream {bytes, static_cast<toff_t> (size), 0};
    TIFF* tiff = TIFFClientOpen ("picture", "rm", &stream, StreamRead, StreamWrite, StreamSeek, StreamClose, StreamSize,
                                 nullptr, nullptr);
    if (tiff == nullptr)
        return false;
    uint32_t width = 0;
    uint32_t height = 0;
    TIFFGetField (tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField (tiff, TIFFTAG_IMAGELENGTH, &height);
    // Zero sizes are rejected, and both sides are capped at 16384 before allocating. The RGBA
    // buffer therefore stays at or below 16384*16384 words, which is 1 GiB.
    bool ok = width > 0 && height > 0 && width <= 16384 && height <= 16384;
    std::vector<uint32_t> rgba;
    if (ok) {
        rgba.resize (static_cast<std::size_t> (width) * height);
        // libtiff converts any layout it supports into packed RGBA words, here with the top row
        // first to match Picture.
        ok = TIFFReadRGBAImageOriented (tiff, width, height, rgba.data (), ORIENTATION_TOPLEFT, 0) == 1;
    }
    TIFFClose (tiff);
    if (!ok)
        return false;
    picture->width = static_cast<int> (width);
    picture->height = static_cast<int> (height);
    picture->rgb.resize (rgba.size () * 3);
    // Alpha is dropped, and each RGBA word becomes three bytes. Example: a 2x1 image gives 2 words
    // and 6 bytes.
    for (std::size_t i = 0; i < rgba.size (); ++i) {
        picture->rgb[i * 3] = static_cast<std::uint8_t> (TIFFGetR (rgba[i]));
        picture->rgb[i * 3 + 1] = static_cast<std::uint8_t> (TIFFGetG (rgba[i]));
        picture->rgb[i * 3 + 2] = static_cast<std::uint8_t> (TIFFGetB (rgba[i]));
    }
    return true;
}

// Encodes 8-bit RGB without interlacing at zlib level 6. The output vector is cleared first, so on
// success it holds only this encoding.
bool EncodePng (const StandIn::Model::Picture& picture, std::vector<std::uint8_t>* png)
{
    png_structp writer = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (writer == nullptr)
        return false;
    png_infop info = png_create_info_struct (writer);
    // setjmp returns 0 now; any later libpng error jumps back here with a nonzero value, and the
    // structs are destroyed before returning false.
    if (info == nullptr || setjmp (png_jmpbuf (writer))) {
        png_destroy_write_struct (&writer, &info);
        return false;
    }
    png->clear ();
    png_set_write_fn (writer, png, PngWrite, PngFlush);
    png_set_IHDR (writer, info, static_cast<png_uint_32> (picture.width), static_cast<png_uint_32> (picture.height), 8,
                  PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level (writer, 6);
    png_write_info (writer, info);
    const std::size_t stride = static_cast<std::size_t> (picture.width) * 3;
    for (int y = 0; y < picture.height; ++y)
        png_write_row (writer, const_cast<png_bytep> (&picture.rgb[static_cast<std::size_t> (y) * stride]));
    png_write_end (writer, nullptr);
    png_destroy_write_struct (&writer, &info);
    return true;
}

bool DecodePng (const std::uint8_t* bytes, std::size_t size, StandIn::Model::Picture* picture)
{
    // The first 8 bytes must match the PNG signature. Shorter or different input is rejected
    // before any libpng state is created.
    if (size < 8 || png_sig_cmp (const_cast<png_bytep> (bytes), 0, 8) != 0)
        return false;
    png_structp reader = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (reader == nullptr)
        return false;
    png_infop info = png_create_info_struct (reader);
    PngSource source {bytes, size, 0};
    // Only the pointee changes after setjmp, so the pointer stays valid after a jump.
    const auto rgb = std::make_unique<std::vector<std::uint8_t>> ();
    if (info == nullptr || setjmp (png_jmpbuf (reader))) {
        png_destroy_read_struct (&reader, &info, nullptr);
        return false;
    }
    png_set_read_fn (reader, &source, PngRead);
    png_read_info (reader, info);
    // These transforms turn any PNG into 8-bit RGB. They expand palettes and low-bit gray, reduce
    // 16-bit samples to 8, drop alpha and copy gray into three channels. png_read_update_info
    // applies them, so the width and row bytes read next describe the transformed rows.
    png_set_expand (reader);
    png_set_strip_16 (reader);
    png_set_strip_alpha (reader);
    png_set_gray_to_rgb (reader);
    png_read_update_info (reader, info);
    const png_uint_32 width = png_get_image_width (reader, info);
    const png_uint_32 height = png_get_image_height (reader, info);
    // The image must be non-empty, at most 16384 on a side, and have exactly width*3 bytes per row
    // after the transforms. Anything else goes through png_error, so cleanup happens in the setjmp
    // branch.
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || png_get_rowbytes (reader, info) != width * 3)
        png_error (reader, "unexpected layout");
    rgb->resize (static_cast<std::size_t> (width) * height * 3);
    for (png_uint_32 y = 0; y < height; ++y)
        png_read_row (reader, &(*rgb)[static_cast<std::size_t> (y) * width * 3], nullptr);
    png_read_end (reader, nullptr);
    png_destroy_read_struct (&reader, &info, nullptr);
    picture->width = static_cast<int> (width);
    picture->height = static_cast<int> (height);
    // The swap hands the decoded pixels to the picture without a copy. The picture is left
    // untouched unless every row was read.
    picture->rgb.swap (*rgb);
    return true;
}

}  // namespace Host
