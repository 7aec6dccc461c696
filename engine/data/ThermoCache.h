#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ThermoData.h"

// A compiled copy of a thermochemical data file: its species as the reader
// returns them, in binary.  Reading them back costs a tenth of parsing the
// text, which is most of a one-run deck's time.
//
// The copies live in the user's cache, ThermoCacheDirectory(), never beside
// the data (which may lie in a folder that cannot be written, or be shared):
//   thermo-v7-<hash>.bin     the copy of a text, named by the text's 64-bit
//                            hash, its size and hash inside;
//   thermo-v7-<identity>.id  the note of a data file: a symbolic link,
//                            named by the file's identity (device, inode,
//                            size, modification and status-change times),
//                            to the copy of its text when last read.
// A copy is used only for a text of its size and hash, and only by a program
// of its format ("v7", the layout of its records and the engine's table of
// elements); any other file is never read, nor a copy whose species do not
// match the checksum it keeps (damaged on disk): it is made anew.  Where the cache cannot be written, no copy is kept and the
// text is parsed.  The eight copies and 64 notes last written are kept.

// Reads the species of `text`, the content of the file at `path`; with a list
// of elements, only those made of them.  Failures are those of
// ReadThermoData for the same text and list.
ThermoReading ReadThermoDataCompiled(const std::string& path, std::string_view text,
                                     const std::vector<std::string>* elements = nullptr);

// The species of the data file at `path` from its copy alone, without
// reading the text, through the note of the file as it is (same identity),
// which is made only well after the file's last change.  Nothing otherwise (then
// ReadThermoDataCompiled reads and checks the text).
std::optional<ThermoReading> ReadThermoDataByIdentity(const std::string& path,
                                                      const std::vector<std::string>* elements = nullptr);

// The cache's folder: $XDG_CACHE_HOME/wtharsel, or ~/.cache/wtharsel
// without it (a relative XDG_CACHE_HOME counts as none); empty without
// either, and then nothing is kept.
std::string ThermoCacheDirectory();

// Where the copy of a text lies, and the note of the file at `path`; empty
// without a cache folder (or, for the note, without the file).
std::string CompiledCopyPath(std::string_view text);
std::string IdentityNotePath(const std::string& path);

// The checksum a compiled copy keeps of its species, the bytes after its
// header (magic, layout, the text's size and hash) and the checksum itself.
std::uint64_t CompiledCopyChecksum(std::string_view species);
