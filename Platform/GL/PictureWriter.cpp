/*
 * Encodes a TPixelBitmap into BMP, PNG or JPEG files. Every writer opens the file through
 * TFilePtr, converts each row to packed RGB with RowToRgb, and ends with CloseChecked so that
 * buffered write errors surface. BMP is built entirely in memory and written with one fwrite. PNG
 * and JPEG stream rows through libpng and libjpeg, whose error callbacks long-jump back to a
 * setjmp in the writer, which then destroys the encoder and throws.
 */
#include "Platform/GL/PictureWriter.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace {

struct TFileCloser
{
    // Closes the file when an exception leaves a writer early; the result of that close is not
    // checked.
    void operator()(FILE* f) const { std::fclose(f); }
};
using TFilePtr = std::unique_ptr<FILE, TFileCloser>;

TFilePtr OpenForWriting(const std::string& fileName)
{
    TFilePtr file(std::fopen(fileName.c_str(), "wb"));
    if (!file)
        throw std::runtime_error("Cannot create file \"" + fileName + "\": " + std::strerror(errno));
    return file;
}

void CloseChecked(TFilePtr file, const std::string& fileName)
{
    // The file is released from its owner so the close happens once, and fclose's result can
    // report buffered data that failed to reach the disk.
    if (std::fclose(file.release()) != 0)
        throw std::runtime_error("Cannot write file \"" + fileName + "\"");
}

// One picture row as R, G, B bytes.
void RowToRgb(const TPixelBitmap& bitmap, int32_t y, std::vector<uint8_t>& rgb)
{
    // rgb must already hold 3 * width bytes; every caller sizes it that way.
    const uint32_t* row = bitmap.Row(y);
    for (int32_t x = 0; x < bitmap.Width(); ++x) {
        rgb[3 * x] = PixelRed(row[x]);
        rgb[3 * x + 1] = PixelGreen(row[x]);
        rgb[3 * x + 2] = PixelBlue(row[x]);
    }
}

void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>((value >> (8 * i)) & 0xFF));
}

std::vector<uint8_t> BmpHeader(int32_t width, int32_t height, uint32_t imageSize)
{
    std::vector<uint8_t> h;
    h.push_back('B');
    h.push_back('M');
    // 54 is the 14-byte file header plus the 40-byte info header, and the pixels follow directly.
    PutLE(h, 54 + imageSize, 4); // file size
    PutLE(h, 0, 4);              // reserved
    PutLE(h, 54, 4);             // offset of the pixels
    PutLE(h, 40, 4);             // info header size
    PutLE(h, static_cast<uint32_t>(width), 4);
    // A positive height tells readers that the rows are stored bottom-up.
    PutLE(h, static_cast<uint32_t>(height), 4);
    PutLE(h, 1, 2);  // planes
    PutLE(h, 24, 2); // bits per pixel
    PutLE(h, 0, 4);  // no compression
    PutLE(h, imageSize, 4);
    PutLE(h, 3780, 4); // 96 dpi in pixels per metre
    PutLE(h, 3780, 4);
    PutLE(h, 0, 4);
    PutLE(h, 0, 4);
    return h;
}

// libpng and libjpeg report errors by a long jump back into the writer; no
// object with a destructor is created between setjmp and the jump.
void PngError(png_structp png, png_const_charp message)
{
    // The error pointer is the std::string given to png_create_write_struct, and the message is
    // left there for the throw after the jump.
    auto* text = static_cast<std::string*>(png_get_error_ptr(png));
    *text = message;
    png_longjmp(png, 1);
}

// Warnings are dropped; only errors stop the write.
void PngWarning(png_structp, png_const_charp) {}

struct TJpegError
{
    // Manager is the first member, so the jpeg_error_mgr pointer libjpeg passes back can be cast
    // to the whole TJpegError in JpegErrorExit.
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr info)
{
    auto* error = reinterpret_cast<TJpegError*>(info->err);
    (*info->err->format_message)(info, error->Message);
    std::longjmp(error->Jump, 1);
}

} // namespace

void SavePictureBmp(const TPixelBitmap& bitmap, const std::string& fileName)
{
    // Each BMP row is padded to a multiple of 4 bytes. For width 5: (15 + 3) / 4 * 4 = 16, so 1
    // zero byte follows every row.
    const int32_t stride = (3 * bitmap.Width() + 3) / 4 * 4;
    const uint32_t imageSize = static_cast<uint32_t>(stride) * static_cast<uint32_t>(bitmap.Height());
    TFilePtr file = OpenForWriting(fileName);
    std::vector<uint8_t> bytes = BmpHeader(bitmap.Width(), bitmap.Height(), imageSize);
    std::vector<uint8_t> rgb(3 * static_cast<size_t>(bitmap.Width()));
    bytes.reserve(bytes.size() + imageSize);
    // Rows go bottom-up and each pixel is written as B, G, R, which is the order BMP stores them
    // in.
    for (int32_t y = bitmap.Height() - 1; y >= 0; --y) {
        RowToRgb(bitmap, y, rgb);
        for (int32_t x = 0; x < bitmap.Width(); ++x) {
            bytes.push_back(rgb[3 * x + 2]);
            bytes.push_back(rgb[3 * x + 1]);
            bytes.push_back(rgb[3 * x]);
        }
        bytes.resize(bytes.size() + static_cast<size_t>(stride - 3 * bitmap.Width()), 0);
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        throw std::runtime_error("Cannot write file \"" + fileName + "\"");
    CloseChecked(std::move(file), fileName);
}

void SavePicturePng(const TPixelBitmap& bitmap, const std::string& fileName, int compressionLevel)
{
    TFilePtr file = OpenForWriting(fileName);
    std::string error;
    // rgb and error are created before setjmp, so the long jump skips no destructor.
    std::vector<uint8_t> rgb(3 * static_cast<size_t>(bitmap.Width()));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, PngError, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("Cannot start the PNG encoder for \"" + fileName + "\"");
    }
    // A libpng error jumps back here with the message in error. The TFilePtr then closes the
    // partial file while the exception propagates.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("Cannot write PNG file \"" + fileName + "\": " + error);
    }
    png_init_io(png, file.get());
    png_set_compression_level(png, compressionLevel);
    png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.Width()), static_cast<png_uint_32>(bitmap.Height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
        RowToRgb(bitmap, y, rgb);
        png_write_row(png, rgb.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    CloseChecked(std::move(file), fileName);
}

void SavePictureJpeg(const TPixelBitmap& bitmap, const std::string& fileName, int quality)
{
    TFilePtr file = OpenForWriting(fileName);
    std::vector<uint8_t> rgb(3 * static_cast<size_t>(bitmap.Width()));
    jpeg_compress_struct info{};
    TJpegError error{};
    info.err = jpeg_std_error(&error.Manager);
    error.Manager.error_exit = JpegErrorExit;
    if (setjmp(error.Jump)) {
        jpeg_destroy_compress(&info);
        throw std::runtime_error("Cannot write JPEG file \"" + fileName + "\": " + error.Message);
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file.get());
    info.image_width = static_cast<JDIMENSION>(bitmap.Width());
    info.image_height = static_cast<JDIMENSION>(bitmap.Height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the input fields must be set before it is called.
    jpeg_set_defaults(&info);
    // TRUE limits the quantisation tables to baseline values.
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // next_scanline advances with each written row, so rows go top-down, the same order as the
    // bitmap.
    while (info.next_scanline < info.image_height) {
        RowToRgb(bitmap, static_cast<int32_t>(info.next_scanline), rgb);
        JSAMPROW row = rgb.data();
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    CloseChecked(std::move(file), fileName);
}
