#pragma once

#include <cstdint>
#include <string>

// Services of the shell that every subsystem uses: the path copy every file name passes through,
// the debug-output report and the millisecond clock.

// A new copy of the path with '/' turned into '\'; null when it cannot be allocated. Every caller
// treats null as "the file cannot be opened".
char* ShellCreatePath(const char* path);
// Releases a copy from ShellCreatePath; null does nothing.
void ShellDestroyPath(char* path);
// The whole of a data file, opened through the path copy; false when it cannot be opened.
bool ShellLoadTextFile(const char* path, std::string& text);

// "Error: ", the message and a line end, to the debug output.
void ShellPrintError(const char* message);

// Milliseconds of the platform clock; wraps after 2^32 ms.
std::uint32_t ShellGetTime();
