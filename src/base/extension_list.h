#pragma once

#include <QString>

// Whether the file's extension (with its dot, lower-cased) occurs anywhere in the
// lower-cased list: a substring test, so ".ph" belongs to ".php". A file name without an
// extension never belongs; dots in folder names do not count.
bool FileInExtensionList(const QString& path, const QString& extensionList);
