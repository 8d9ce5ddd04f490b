/*
 * Walks a directory tree through ReadDir and FileType and records, without duplicates, the
 * sub-directories and files that pass lower-cased filter lists. Paths are recorded relative to the
 * base when relativePaths is set. Filters come from Init or the Set and Add setters, which all
 * pass through FillLowerCased. Init empties the results; a later ScanDir appends to what earlier
 * scans found. GetFiles then filters the collected files again for callers.
 */
#include "framework/base/directorytree.h"

#include "framework/platform/files.h"
#include "framework/platform/startup.h"

namespace {

// Whether the list holds the text or the wildcard "*".
bool MatchesEntry(const TList* list, const String& text) {
    // A "*" entry matches any text, and an empty list matches nothing. The text must already be
    // lower-case, because the lists hold only lower-cased texts.
    return list->Contains(text.AsObject()) || list->Contains(String("*").AsObject());
}

// With reset set, a null array leaves the list empty. Without reset, a null array changes nothing.
void FillLowerCased(TList* list, TArray<String>* texts, int32_t reset) {
    if (reset) list->Clear();
    if (!texts) return;
    for (const String& t : *texts) list->AddLast(t.ToLower().AsObject());
}

// Whether the linked directory leads back to a directory the scan is in or above: its target is
// one of the directories on the way down to dir, or holds one of them. Entering it would meet the
// link again below itself, without end.
bool LeadsBackUp(const String& dir, const String& link) {
    // A link whose target cannot be resolved counts as not leading back, so it is entered.
    String target = RealPath(link);
    if (target.IsEmpty()) return false;
    // The trailing slash keeps a target "/a/b" from claiming the unrelated directory "/a/bc".
    String within = target.EndsWith("/") ? target : target + "/";
    // Each prefix of dir that ends before a slash or at the end of dir is checked. For "/x/y" the
    // checks are "/x" and "/x/y"; if either equals the target or lies below it, the link leads
    // back.
    for (int32_t end = 1; end <= dir.Length(); ++end) {
        if (end < dir.Length() && dir[end] != u'/') continue;
        String passed = RealPath(dir.Left(end));
        if (!passed.IsEmpty() && (passed + "/").StartsWith(within)) return true;
    }
    return false;
}

// Contains is a linear search, so every add costs one pass over the list.
void AddOnce(TList* list, const String& path, int32_t atFront) {
    Object* o = path.AsObject();
    if (list->Contains(o)) return;
    if (atFront) list->AddFirst(o);
    else list->AddLast(o);
}

}  // namespace

TDirectoryTree::TDirectoryTree()
    : directories(new TList()),
      filePaths(new TList()),
      baseDirectory(CurrentDir()),
      _includeFileEndings(new TList()),
      _excludeFileEndings(new TList()),
      _includeFileNames(new TList()),
      _excludeFileNames(new TList()),
      _includeDirectoryNames(new TList()),
      _excludeDirectoryNames(new TList()) {}

// Both exclude arrays are null, so Init leaves the exclude lists empty. The file-name filters are
// cleared by Init itself.
TDirectoryTree* TDirectoryTree::SimpleInit(const String& base) {
    auto* all = TArray<String>::Of({"*"});
    return Init(base, all, nullptr, all, nullptr);
}

// The file-name filters have no parameter here and are always emptied. They must be set after
// Init.
TDirectoryTree* TDirectoryTree::Init(const String& base, TArray<String>* includeFileEndings,
                                     TArray<String>* excludeFileEndings, TArray<String>* includeDirectoryNames,
                                     TArray<String>* excludeDirectoryNames) {
    directories->Clear();
    filePaths->Clear();
    _includeFileNames->Clear();
    _excludeFileNames->Clear();
    SetIncludeFileEndings(includeFileEndings, 1);
    SetExcludeFileEndings(excludeFileEndings, 1);
    SetIncludeDirectoryNames(includeDirectoryNames, 1);
    SetExcludeDirectoryNames(excludeDirectoryNames, 1);
    baseDirectory = base.IsEmpty() ? CurrentDir() : base;
    return this;
}

void TDirectoryTree::AddFile(const String& path, int32_t atFront) { AddOnce(filePaths, path, atFront); }
void TDirectoryTree::AddDirectory(const String& path, int32_t atFront) { AddOnce(directories, path, atFront); }

void TDirectoryTree::SetIncludeFileEndings(TArray<String>* texts, int32_t reset) { FillLowerCased(_includeFileEndings, texts, reset); }
void TDirectoryTree::SetExcludeFileEndings(TArray<String>* texts, int32_t reset) { FillLowerCased(_excludeFileEndings, texts, reset); }
void TDirectoryTree::SetIncludeFileNames(TArray<String>* texts, int32_t reset) { FillLowerCased(_includeFileNames, texts, reset); }
void TDirectoryTree::SetExcludeFileNames(TArray<String>* texts, int32_t reset) { FillLowerCased(_excludeFileNames, texts, reset); }
void TDirectoryTree::SetIncludeDirectoryNames(TArray<String>* texts, int32_t reset) { FillLowerCased(_includeDirectoryNames, texts, reset); }
void TDirectoryTree::SetExcludeDirectoryNames(TArray<String>* texts, int32_t reset) { FillLowerCased(_excludeDirectoryNames, texts, reset); }

void TDirectoryTree::AddIncludeFileEndings(TArray<String>* texts) { SetIncludeFileEndings(texts, 0); }
void TDirectoryTree::AddExcludeFileEndings(TArray<String>* texts) { SetExcludeFileEndings(texts, 0); }
void TDirectoryTree::AddIncludeFileNames(TArray<String>* texts) { SetIncludeFileNames(texts, 0); }
void TDirectoryTree::AddExcludeFileNames(TArray<String>* texts) { SetExcludeFileNames(texts, 0); }
void TDirectoryTree::AddIncludeDirectoryNames(TArray<String>* texts) { SetIncludeDirectoryNames(texts, 0); }
void TDirectoryTree::AddExcludeDirectoryNames(TArray<String>* texts) { SetExcludeDirectoryNames(texts, 0); }

// With base "/game", "/game/res/a.png" becomes "res/a.png". "/gamex/a" stays unchanged, because
// the prefix includes the slash.
String TDirectoryTree::GetURI(const String& path) {
    if (!relativePaths) return path;
    String prefix = baseDirectory + "/";
    return path.StartsWith(prefix) ? path.Slice(prefix.Length(), path.Length()) : path;
}

// Recursion uses the full path, while the lists receive the GetURI form.
int32_t TDirectoryTree::ScanDir(const String& directory, int32_t sort) {
    String dir = directory.IsEmpty() ? baseDirectory : directory;
    TArray<String>* names = ReadDir(dir);
    // Only the top directory's result reaches the caller. Unreadable sub-directories are skipped
    // silently.
    if (!names) return 0;
    for (const String& name : *names) {
        String path = dir + "/" + name;
        int32_t type = FileType(path);
        if (type == FILETYPE_DIR) {
            String lowerName = name.ToLower();
            String lowerPath = path.ToLower();
            // Exclusion wins and matches either the bare name or the full path, both lower-cased.
            if (MatchesEntry(_excludeDirectoryNames, lowerName) || MatchesEntry(_excludeDirectoryNames, lowerPath))
                continue;
            // Inclusion needs both the name and the full path to match, so with "*" every
            // directory passes.
            if (!MatchesEntry(_includeDirectoryNames, lowerName) || !MatchesEntry(_includeDirectoryNames, lowerPath))
                continue;
            if (IsSymbolicLink(path) && LeadsBackUp(dir, path)) continue;
            AddDirectory(GetURI(path), 0);
            // The nested call passes sort 1, so the shared lists are sorted after each
            // sub-directory whatever the caller's sort. Entries that are neither directory nor
            // file are ignored.
            ScanDir(path, 1);
        } else if (type == FILETYPE_FILE) {
            // The ending and the bare name come from the entry's own name, never from a directory.
            String ending = ExtractExt(name).ToLower();
            String bare = StripAll(name).ToLower();
            // An empty include list admits any ending or name, while a listed exclusion always
            // rejects. With include "png" and "jpg", a .txt file is skipped.
            if (MatchesEntry(_excludeFileEndings, ending)) continue;
            if (!_includeFileEndings->IsEmpty() && !MatchesEntry(_includeFileEndings, ending)) continue;
            if (MatchesEntry(_excludeFileNames, bare)) continue;
            if (!_includeFileNames->IsEmpty() && !MatchesEntry(_includeFileNames, bare)) continue;
            AddFile(GetURI(path), 0);
        }
    }
    if (sort) {
        directories->Sort();
        filePaths->Sort();
    }
    return 1;
}

// The file-name match and the path start are case-sensitive. The ending is compared case-blind.
// pathContains and fileNameContains are searched in lower-cased text without being lowered
// themselves, so they match only when given in lower case.
TArray<String>* TDirectoryTree::GetFiles(const String& fileName, const String& fileEnding, const String& pathStart,
                                         const String& pathContains, const String& fileNameContains) {
    auto* out = new TArray<String>();
    String wantedEnding = fileEnding.ToLower();
    for (Object* o : *filePaths) {
        String entry = String::FromObject(o);
        // Empty entries are skipped. Each entry goes through GetURI again, which leaves an already
        // relative path as it is.
        if (entry.IsEmpty()) continue;
        String path = GetURI(entry);
        String name = StripDir(path);
        if (!fileName.IsEmpty() && name != fileName) continue;
        if (!pathStart.IsEmpty() && !path.StartsWith(pathStart)) continue;
        if (!fileEnding.IsEmpty() && ExtractExt(path).ToLower() != wantedEnding) continue;
        if (!pathContains.IsEmpty() && !path.ToLower().Contains(pathContains)) continue;
        if (!fileNameContains.IsEmpty() && !name.ToLower().Contains(fileNameContains)) continue;
        out->Add(path);
    }
    return out;
}

// Exposes the lists, the base and relativePaths to the reflection layer under their member names.
void TDirectoryTree::Describe(TTypeBuilder<TDirectoryTree>& t) {
    t.Field("directories", &TDirectoryTree::directories)
        .Field("filePaths", &TDirectoryTree::filePaths)
        .Field("baseDirectory", &TDirectoryTree::baseDirectory)
        .Field("_includeFileEndings", &TDirectoryTree::_includeFileEndings)
        .Field("_excludeFileEndings", &TDirectoryTree::_excludeFileEndings)
        .Field("_includeFileNames", &TDirectoryTree::_includeFileNames)
        .Field("_excludeFileNames", &TDirectoryTree::_excludeFileNames)
        .Field("_includeDirectoryNames", &TDirectoryTree::_includeDirectoryNames)
        .Field("_excludeDirectoryNames", &TDirectoryTree::_excludeDirectoryNames)
        .Field("relativePaths", &TDirectoryTree::relativePaths);
}

// RunOnce with the static flag keeps a second call from registering the type twice.
void DirectoryTreeStartup() {
    static bool done = false;
    RunOnce(done, [] { RegisterType<TDirectoryTree, Object>("TDirectoryTree"); });
}
