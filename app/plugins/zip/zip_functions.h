#pragma once

// libzip, in a library of its own (libOrvelZip.so) that backups load with their first archive: libzip links
// the whole TLS stack for encrypted archives, which Orvel never writes. The library hands back libzip's own
// functions, so callers keep libzip's header and types and link nothing of it.
#include <zip.h>

extern "C" {

// The libzip functions backups use, each with libzip's own signature.
struct OrvelZipFunctions {
    decltype(&zip_open) open;
    decltype(&zip_close) close;
    decltype(&zip_discard) discard;
    decltype(&zip_strerror) strerror;
    decltype(&zip_error_init_with_code) errorInitWithCode;
    decltype(&zip_error_strerror) errorStrerror;
    decltype(&zip_error_fini) errorFini;
    decltype(&zip_get_num_entries) getNumEntries;
    decltype(&zip_stat_init) statInit;
    decltype(&zip_stat_index) statIndex;
    decltype(&zip_name_locate) nameLocate;
    decltype(&zip_fopen_index) fopenIndex;
    decltype(&zip_fread) fread;
    decltype(&zip_fclose) fclose;
    decltype(&zip_source_file) sourceFile;
    decltype(&zip_source_buffer) sourceBuffer;
    decltype(&zip_source_free) sourceFree;
    decltype(&zip_file_add) fileAdd;
    decltype(&zip_set_file_compression) setFileCompression;
    decltype(&zip_file_set_external_attributes) fileSetExternalAttributes;
    decltype(&zip_file_set_mtime) fileSetMtime;
};

using OrvelZipFunctionsFunction = const OrvelZipFunctions* (*)();
}

namespace orvel::zip_functions {
inline constexpr const char* libraryName = "libOrvelZip.so";
inline constexpr const char* functionsSymbol = "orvel_zip_functions";
} // namespace orvel::zip_functions
