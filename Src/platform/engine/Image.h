#pragma once

// Image formats by file extension. The shell registers "bmp" and "png" readers at engine start.
struct Image;

using ImageReader = Image* (*)(const char* path);
using ImageWriter = bool (*)(const Image* image, const char* path);

bool ImageRegisterFormat(const char* extension, ImageReader reader, ImageWriter writer);
ImageReader ImageGetReader(const char* extension);

Image* BmpImageRead(const char* path);
Image* PngImageRead(const char* path);
