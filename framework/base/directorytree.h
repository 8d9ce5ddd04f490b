// Directory tree scan: collects the sub-directories and files below a base directory, filtered by
// file endings, file names and directory names, and hands out the collected paths, optionally
// filtered again. Depends on the run-time layer's files.h, list.h and string.h.
#pragma once
#include "framework/platform/array.h"
#include "framework/platform/list.h"
#include "framework/platform/reflection.h"
#include "framework/platform/string.h"

class TDirectoryTree : public Object {
public:
    TList* directories;              // directories found, as given by GetURI
    TList* filePaths;                // files found, as given by GetURI
    String baseDirectory;            // where a scan starts
    TList* _includeFileEndings;      // lower-case endings a file must have (empty: any)
    TList* _excludeFileEndings;
    TList* _includeFileNames;        // lower-case names without directory and ending (empty: any)
    TList* _excludeFileNames;
    TList* _includeDirectoryNames;   // names or paths of directories to enter; "*" enters all
    TList* _excludeDirectoryNames;
    int32_t relativePaths = 1;       // 1: stored paths lose the leading base directory + "/"

    // Empty lists, relative paths, the application directory as base.
    TDirectoryTree();

    // Init with every file ending and every directory included, nothing excluded.
    virtual TDirectoryTree* SimpleInit(const String& baseDirectory);
    // Empties the filter and result lists, fills the filters from the (lower-cased) arrays and sets
    // the base (the application directory when empty).
    virtual TDirectoryTree* Init(const String& baseDirectory, TArray<String>* includeFileEndings,
                                 TArray<String>* excludeFileEndings, TArray<String>* includeDirectoryNames,
                                 TArray<String>* excludeDirectoryNames);
    // Adds a path once (a path already listed is not added again), at the front or the end.
    virtual void AddFile(const String& path, int32_t atFront);
    virtual void AddDirectory(const String& path, int32_t atFront);
    // Filter setters: empty the list first when reset is non-zero, then append the texts lower-cased.
    virtual void SetIncludeFileEndings(TArray<String>* texts, int32_t reset);
    virtual void SetExcludeFileEndings(TArray<String>* texts, int32_t reset);
    virtual void SetIncludeFileNames(TArray<String>* texts, int32_t reset);
    virtual void SetExcludeFileNames(TArray<String>* texts, int32_t reset);
    virtual void SetIncludeDirectoryNames(TArray<String>* texts, int32_t reset);
    virtual void SetExcludeDirectoryNames(TArray<String>* texts, int32_t reset);
    // The setters without reset.
    virtual void AddIncludeFileEndings(TArray<String>* texts);
    virtual void AddExcludeFileEndings(TArray<String>* texts);
    virtual void AddIncludeFileNames(TArray<String>* texts);
    virtual void AddExcludeFileNames(TArray<String>* texts);
    virtual void AddIncludeDirectoryNames(TArray<String>* texts);
    virtual void AddExcludeDirectoryNames(TArray<String>* texts);
    // With relativePaths set, the path without a leading base directory + "/"; else the path.
    virtual String GetURI(const String& path);
    // Scans the directory (empty: the base) and below; sorts the results when sort is non-zero.
    // 1 when the directory could be read, else 0. Linked directories are entered like any other,
    // except one that leads back to a directory the scan is in (it would be scanned without end).
    virtual int32_t ScanDir(const String& directory = "", int32_t sort = 1);
    // The collected files that meet every non-empty criterion: exact file name, path start,
    // ending (case-blind), lower-cased path contains, lower-cased file name contains.
    virtual TArray<String>* GetFiles(const String& fileName = "", const String& fileEnding = "",
                                     const String& pathStart = "", const String& pathContains = "",
                                     const String& fileNameContains = "");

    static void Describe(TTypeBuilder<TDirectoryTree>& t);
};

// Registers the class; runs once.
void DirectoryTreeStartup();
