#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "core/engine/generation_run.h"
#include "core/textio/status.h"

namespace proseloom {

// One manifest line (without its line break): the file, title and template of an article and
// every value drawn for it, e.g. {"file":"…","title":"…","template":"…","draws":[{"element":
// "A","block":3},{"element":"N","value":"12"},{"element":"S","block":0,"ranOut":true}]}.
std::string ManifestLine(const ArticleRecord& record, const std::string& templateName);

// The manifest of a run, written line by line as the articles are written.
class ManifestFile {
public:
    ManifestFile() = default;
    ~ManifestFile();
    ManifestFile(const ManifestFile&) = delete;
    ManifestFile& operator=(const ManifestFile&) = delete;

    Status Open(const std::string& path);
    // Writes the article's line; a failure is kept for Close.
    void Add(const ArticleRecord& record, const std::vector<std::string>& templateNames);
    // Flushes and closes; fails when any line could not be written.
    Status Close();

private:
    std::FILE* m_file = nullptr;
    std::string m_path;
    bool m_failed = false;
    int m_error = 0;
};

}  // namespace proseloom
