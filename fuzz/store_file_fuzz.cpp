// Feeds arbitrary bytes to the store file reader: the parser directly, and
// the store's ReadFromFile through a real file. A file that parses must
// encode again and parse back to the same entries; a damaged one must leave
// the store's map empty.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "store/settings_store.h"
#include "store/store_file.h"

namespace {

class FuzzStore : public KCLkpSettingsStore {
  public:
    using KCLkpSettingsStore::ReadFromFile;
};

const std::filesystem::path& ScratchFile() {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("lkp-store-fuzz-" + std::to_string(::getpid()) + ".dat");
    return file;
}

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Lkp::StoreFileContent content = Lkp::ParseStoreFile(bytes);
    if (content.ok()) {
        Lkp::StoreFileEncoder encoder(content.entries.size());
        for (const Lkp::StoreFileEntry& entry : content.entries) {
            Check(encoder.Add(entry.key, entry.value));
        }
        const std::optional<std::string> again = encoder.Finish();
        Check(again.has_value());
        const Lkp::StoreFileContent reread = Lkp::ParseStoreFile(*again);
        Check(reread.ok() && reread.version == Lkp::kStoreFileCurrentVersion &&
              reread.entries.size() == content.entries.size());
        for (std::size_t i = 0; i < reread.entries.size(); ++i) {
            Check(reread.entries[i].key == content.entries[i].key &&
                  reread.entries[i].value == content.entries[i].value);
        }
    } else {
        Check(content.error->offset <= size);
    }

    {
        std::ofstream out(ScratchFile(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    KCLkpSettingsStore::SetSettingsFile(ScratchFile());
    {
        FuzzStore store;  // loads the file: the map was just emptied
        unsigned int version = 0;
        const bool read = store.ReadFromFile(&version);
        Check(read == content.ok());
        KCLkpSettingsStore::SetSettingsFile({});
    }
    std::error_code ec;
    std::filesystem::remove(ScratchFile(), ec);
    return 0;
}
