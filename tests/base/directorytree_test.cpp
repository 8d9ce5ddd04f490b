// Directory tree scans over a tree built in the test's scratch directory: filters by endings,
// file names and directory names, relative and absolute paths, sorting, and links.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "framework/base/directorytree.h"
#include "framework/platform/files.h"
#include "tests/collector_root_support.h"

namespace {

using Texts = std::vector<const char*>;

// An empty list gives an empty array rather than null.
TArray<String>* Array(const Texts& texts) {
    auto* out = new TArray<String>();
    for (const char* t : texts) out->Add(t);
    return out;
}

// Comma-joined texts of the list, in list order.
std::string Joined(const TList* list) {
    std::string out;
    for (Object* o : *list) out += (out.empty() ? "" : ",") + String::FromObject(o).ToUTF8();
    return out;
}

std::string Joined(const TArray<String>* texts) { return String(",").Join(texts).ToUTF8(); }

// The tree's own directory, in the case's working folder.
std::string Base() { return "tree"; }

// The tree, made for each case: files with several endings and cases, nested directories, a
// directory whose name has a point and a linked file.
class DirectoryTree : public RootedFixture {
protected:
    // tree/linkfile.xml is a symbolic link. Its relative target a.xml is resolved from the link's
    // own directory.
    void SetUp() override {
        const std::string base = Base();
        for (const char* dir : {"sub/deep", "sub.d", "old"}) ASSERT_TRUE(CreateDir(base + "/" + dir, true));
        for (const char* file : {"a.xml", "B.XML", "notes.txt", "c.xml.bak", "readme", "skip.xml", "sub/d.xml",
                                 "sub/deep/e.xml", "sub.d/f", "old/g.xml"})
            ASSERT_TRUE(CreateFile(base + "/" + file));
        ASSERT_EQ(symlink("a.xml", (base + "/linkfile.xml").c_str()), 0);
    }
};

TEST_F(DirectoryTree, FiltersByEndingsNamesAndDirectories) {
    struct Case {
        const char* name;
        // Each list is turned into an array, empty where the case gives none.
        Texts includeEndings, excludeEndings, includeNames, excludeNames, includeDirs, excludeDirs;
        const char* files;
        const char* dirs;
    };
    const std::string base = Base();
    const std::string sub = base + "/sub";
    // The expected lists show the rules. Paths are relative to the base and sorted by byte, so
    // B.XML comes before a.xml. Endings and names are matched without regard to case. A name is
    // the file name without its ending. Empty include dirs enter no directory, and the directories
    // list holds only the directories entered. A directory is entered only when both its name and
    // its path are included, and excluding one shuts out its whole subtree.
    const Case cases[] = {
        {"everything, the linked file too", {"*"}, {}, {}, {}, {"*"}, {},
         "B.XML,a.xml,c.xml.bak,linkfile.xml,notes.txt,old/g.xml,readme,skip.xml,sub.d/f,sub/d.xml,sub/deep/e.xml",
         "old,sub,sub.d,sub/deep"},
        {"one ending in any case, no directories entered", {"xml"}, {}, {}, {}, {}, {},
         "B.XML,a.xml,linkfile.xml,skip.xml", ""},
        {"one ending, a directory excluded by name", {"XML"}, {}, {}, {}, {"*"}, {"OLD"},
         "B.XML,a.xml,linkfile.xml,skip.xml,sub/d.xml,sub/deep/e.xml", "sub,sub.d,sub/deep"},
        {"files without an ending; a point in a directory name is no ending", {""}, {}, {}, {}, {"*"}, {},
         "readme,sub.d/f", "old,sub,sub.d,sub/deep"},
        {"endings and names excluded", {"*"}, {"bak", "txt"}, {}, {"skip", "README"}, {"*"}, {},
         "B.XML,a.xml,linkfile.xml,old/g.xml,sub.d/f,sub/d.xml,sub/deep/e.xml", "old,sub,sub.d,sub/deep"},
        {"names included", {"*"}, {}, {"a", "E"}, {}, {"*"}, {}, "a.xml,sub/deep/e.xml", "old,sub,sub.d,sub/deep"},
        {"a directory needs its name and its path included", {"xml"}, {}, {}, {}, {"sub", sub.c_str()}, {},
         "B.XML,a.xml,linkfile.xml,skip.xml,sub/d.xml", "sub"},
        {"a name alone does not enter", {"xml"}, {}, {}, {}, {"sub"}, {}, "B.XML,a.xml,linkfile.xml,skip.xml", ""},
        {"a directory excluded by path", {"xml"}, {}, {}, {}, {"*"}, {sub.c_str()},
         "B.XML,a.xml,linkfile.xml,old/g.xml,skip.xml", "old,sub.d"},
        {"every ending excluded", {"*"}, {"*"}, {}, {}, {"*"}, {}, "", "old,sub,sub.d,sub/deep"},
        {"every name excluded", {"*"}, {}, {}, {"*"}, {"*"}, {}, "", "old,sub,sub.d,sub/deep"},
        {"every directory excluded", {"xml"}, {}, {}, {}, {"*"}, {"*"}, "B.XML,a.xml,linkfile.xml,skip.xml", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* tree = new TDirectoryTree();
        // Init takes the base, the include and exclude endings, then the include and exclude
        // directories.
        tree->Init(base, Array(c.includeEndings), Array(c.excludeEndings), Array(c.includeDirs), Array(c.excludeDirs));
        tree->SetIncludeFileNames(Array(c.includeNames), 1);
        tree->SetExcludeFileNames(Array(c.excludeNames), 1);
        // Both lists are checked after one scan with each case's filters.
        ASSERT_EQ(tree->ScanDir("", 1), 1);
        EXPECT_EQ(Joined(tree->filePaths), c.files);
        EXPECT_EQ(Joined(tree->directories), c.dirs);
    }
}

// Linked directories are entered like any other; only a link that leads back to a directory the
// scan is in, or above it, is not (it would be scanned without end). Each case makes its links in
// a tree of its own: "links/sub/d.xml", beside it "other/c.xml".
TEST_F(DirectoryTree, EntersLinkedDirectoriesExceptLinksBackUp) {
    struct Link {
        const char* at;  // below the case's base
        const char* to;
    };
    struct Case {
        const char* name;
        std::vector<const char*> dirs;  // made below the base besides "sub"
        std::vector<Link> links;
        const char* files;
        const char* dirsListed;
    };
    // In the last case b/toa is entered because a is not above b. Inside a/tob, which is b, the
    // link toa leads back to a, which the scan is in, so it is skipped and a/tob/toa is never
    // listed.
    const Case cases[] = {
        {"a link out of the tree", {}, {{"link", "../other"}}, "link/c.xml,sub/d.xml", "link,sub"},
        {"a link to a sibling", {}, {{"link", "sub"}}, "link/d.xml,sub/d.xml", "link,sub"},
        {"a link to its own directory", {}, {{"self", "."}}, "sub/d.xml", "sub"},
        {"a link to the base", {}, {{"sub/up", ".."}}, "sub/d.xml", "sub"},
        {"a link above the base", {}, {{"sub/out", "../.."}}, "sub/d.xml", "sub"},
        {"two links into each other", {"a", "b"}, {{"a/tob", "../b"}, {"b/toa", "../a"}}, "sub/d.xml",
         "a,a/tob,b,b/toa,sub"},
    };
    int32_t number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new root per case, such as links1 and links2, keeps one case's links out of the next
        // case's tree.
        const std::string root = "links" + std::to_string(++number);
        const std::string base = root + "/links";
        ASSERT_TRUE(CreateDir(base + "/sub", true));
        ASSERT_TRUE(CreateDir(root + "/other", true));
        ASSERT_TRUE(CreateFile(base + "/sub/d.xml"));
        ASSERT_TRUE(CreateFile(root + "/other/c.xml"));
        for (const char* dir : c.dirs) ASSERT_TRUE(CreateDir(base + "/" + dir, true));
        for (const Link& link : c.links) ASSERT_EQ(symlink(link.to, (base + "/" + link.at).c_str()), 0);
        // With SimpleInit every file and directory found is taken, so the lists show only the
        // effect of the links.
        auto* tree = (new TDirectoryTree())->SimpleInit(base);
        ASSERT_EQ(tree->ScanDir(), 1);
        EXPECT_EQ(Joined(tree->filePaths), c.files);
        EXPECT_EQ(Joined(tree->directories), c.dirsListed);
    }
}

TEST_F(DirectoryTree, StoresPathsRelativeOrAsScanned) {
    const std::string relative = Base();
    const std::string absolute = CurrentDir().ToUTF8() + "/" + relative;
    struct Case {
        std::string base;
        int32_t relative;
        std::string first;
        std::string deepest;
    };
    // An absolute base gives the same relative paths. Otherwise each path starts with the base as
    // it was given.
    const Case cases[] = {
        {relative, 1, "B.XML", "sub/deep/e.xml"},
        {relative, 0, relative + "/B.XML", relative + "/sub/deep/e.xml"},
        {absolute, 1, "B.XML", "sub/deep/e.xml"},
        {absolute, 0, absolute + "/B.XML", absolute + "/sub/deep/e.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base + (c.relative ? " relative" : " as scanned"));
        auto* tree = (new TDirectoryTree())->SimpleInit(c.base);
        tree->relativePaths = c.relative;
        ASSERT_EQ(tree->ScanDir(), 1);
        EXPECT_EQ(String::FromObject(tree->filePaths->First()).ToUTF8(), c.first);
        EXPECT_EQ(String::FromObject(tree->filePaths->Last()).ToUTF8(), c.deepest);
    }
}

TEST_F(DirectoryTree, UnreadableBaseGivesZeroAndNothing) {
    // A missing path and a path that is a file both fail the scan and leave both lists empty.
    for (const std::string& base : {Base() + "/missing", Base() + "/a.xml"}) {
        auto* tree = (new TDirectoryTree())->SimpleInit(base);
        EXPECT_EQ(tree->ScanDir(), 0) << base;
        EXPECT_TRUE(tree->filePaths->IsEmpty());
        EXPECT_TRUE(tree->directories->IsEmpty());
    }
}

TEST_F(DirectoryTree, ListsEachPathOnceAndAddsAtEitherEnd) {
    // The null directory lists enter no directory, so only the top-level xml files are found.
    auto* tree = (new TDirectoryTree())->Init(Base(), Array({"xml"}), nullptr, nullptr, nullptr);
    tree->ScanDir();
    // A second scan adds no duplicates.
    tree->ScanDir();
    EXPECT_EQ(Joined(tree->filePaths), "B.XML,a.xml,linkfile.xml,skip.xml");
    // A 1 puts a new path at the front. The existing a.xml is not added again, and x is listed
    // once though added twice.
    tree->AddFile("first.xml", 1);
    tree->AddFile("a.xml", 1);
    tree->AddDirectory("x", 0);
    tree->AddDirectory("x", 1);
    EXPECT_EQ(Joined(tree->filePaths), "first.xml,B.XML,a.xml,linkfile.xml,skip.xml");
    EXPECT_EQ(Joined(tree->directories), "x");

    // Init starts over; an empty base is the application directory, which is also the default.
    tree->Init("", nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(tree->filePaths->IsEmpty());
    EXPECT_EQ(tree->baseDirectory, CurrentDir());
    EXPECT_EQ((new TDirectoryTree())->baseDirectory, CurrentDir());
}

TEST_F(DirectoryTree, UriLosesOnlyALeadingBase) {
    struct Case {
        const char* path;
        int32_t relative;
        const char* uri;
    };
    // The base is removed only when it is followed by a slash at the very start. assets/mapsx and
    // the bare base stay whole, a later assets/maps inside the path stays, and with relativePaths
    // 0 nothing is removed.
    const Case cases[] = {
        {"assets/maps/x.xml", 1, "x.xml"},
        {"assets/maps/sub/assets/maps/y.xml", 1, "sub/assets/maps/y.xml"},
        {"other/assets/maps/z.xml", 1, "other/assets/maps/z.xml"},
        {"assets/mapsx/a.xml", 1, "assets/mapsx/a.xml"},
        {"assets/maps", 1, "assets/maps"},
        {"assets/maps/x.xml", 0, "assets/maps/x.xml"},
    };
    auto* tree = (new TDirectoryTree())->SimpleInit("assets/maps");
    for (const auto& c : cases) {
        tree->relativePaths = c.relative;
        EXPECT_EQ(tree->GetURI(c.path).ToUTF8(), c.uri) << c.path;
    }
}

TEST_F(DirectoryTree, GetFilesFiltersTheCollectedPaths) {
    auto* tree = (new TDirectoryTree())->SimpleInit(Base());
    ASSERT_EQ(tree->ScanDir(), 1);
    struct Case {
        const char *fileName, *ending, *pathStart, *pathContains, *nameContains;
        const char* files;
    };
    // Empty filters match everything. The file name compares exactly, with its ending. The ending
    // is matched without regard to case. The path start and path contains filters test the
    // relative path. The name contains filter tests the whole file name without regard to case, so
    // xml matches B.XML and c.xml.bak. In the combined case d.xml has no e and drops out.
    const Case cases[] = {
        {"d.xml", "", "", "", "", "sub/d.xml"},
        {"D.xml", "", "", "", "", ""},  // the file name compares exactly
        {"", "XmL", "", "", "", "B.XML,a.xml,linkfile.xml,old/g.xml,skip.xml,sub/d.xml,sub/deep/e.xml"},
        {"", "", "sub/", "", "", "sub/d.xml,sub/deep/e.xml"},
        {"", "", "", "deep", "", "sub/deep/e.xml"},
        {"", "", "", "", "xml", "B.XML,a.xml,c.xml.bak,linkfile.xml,old/g.xml,skip.xml,sub/d.xml,sub/deep/e.xml"},
        {"", "", "", "", "", "B.XML,a.xml,c.xml.bak,linkfile.xml,notes.txt,old/g.xml,readme,skip.xml,sub.d/f,sub/d.xml,sub/deep/e.xml"},
        {"", "xml", "sub", "", "e", "sub/deep/e.xml"},
        {"", "d", "", "", "", ""},      // the ending of sub.d/f is empty
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Joined(tree->GetFiles(c.fileName, c.ending, c.pathStart, c.pathContains, c.nameContains)), c.files)
            << c.fileName << "|" << c.ending << "|" << c.pathStart << "|" << c.pathContains << "|" << c.nameContains;
    }
}

}  // namespace
