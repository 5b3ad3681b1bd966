#include "app/plugins/zip/zip_functions.h"

extern "C" __attribute__((visibility("default"))) const OrvelZipFunctions* orvel_zip_functions() {
    static const OrvelZipFunctions functions{
        .open = &zip_open,
        .close = &zip_close,
        .discard = &zip_discard,
        .strerror = &zip_strerror,
        .errorInitWithCode = &zip_error_init_with_code,
        .errorStrerror = &zip_error_strerror,
        .errorFini = &zip_error_fini,
        .getNumEntries = &zip_get_num_entries,
        .statInit = &zip_stat_init,
        .statIndex = &zip_stat_index,
        .nameLocate = &zip_name_locate,
        .fopenIndex = &zip_fopen_index,
        .fread = &zip_fread,
        .fclose = &zip_fclose,
        .sourceFile = &zip_source_file,
        .sourceBuffer = &zip_source_buffer,
        .sourceFree = &zip_source_free,
        .fileAdd = &zip_file_add,
        .setFileCompression = &zip_set_file_compression,
        .fileSetExternalAttributes = &zip_file_set_external_attributes,
        .fileSetMtime = &zip_file_set_mtime,
    };
    return &functions;
}
