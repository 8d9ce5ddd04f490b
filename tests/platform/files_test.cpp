// Files, directories, streams and whole-file text loading.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "framework/platform/files.h"
#include "framework/platform/stream.h"
#include "tests/filesizelimit_support.h"

namespace {

// One row per path: the path itself, then what ExtractDir, StripDir, ExtractExt, StripExt and
// StripAll must return for it, in that order.
struct PathCase {
    const char* path;
    const char* dir;
    const char* name;
    const char* ext;
    const char* noExt;
    const char* bare;
};

// Only the last dot of the name counts, so "c.tar.gz" gives "gz". A dot inside a directory name
// gives no extension. Backslashes come back as forward slashes, and a file at the root keeps "/"
// as its directory.
TEST(Files, SplitsPathsWithEitherSlash) {
    const PathCase cases[] = {
        {"a/b/c.txt", "a/b", "c.txt", "txt", "a/b/c", "c"},
        {"a\\b\\c.txt", "a/b", "c.txt", "txt", "a/b/c", "c"},
        {"c.tar.gz", "", "c.tar.gz", "gz", "c.tar", "c.tar"},
        {"dir.d/file", "dir.d", "file", "", "dir.d/file", "file"},
        {"/root.xml", "/", "root.xml", "xml", "/root", "root"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ExtractDir(c.path), String(c.dir));
        EXPECT_EQ(StripDir(c.path), String(c.name));
        EXPECT_EQ(ExtractExt(c.path), String(c.ext));
        EXPECT_EQ(StripExt(c.path), String(c.noExt));
        EXPECT_EQ(StripAll(c.path), String(c.bare));
    }
}

TEST(Files, CreatesListsAndDeletes) {
    // Removes any leftover tree first. The result is not checked, so a folder that is absent does
    // no harm.
    DeleteDir("scratch_files", true);
    // The second argument creates the missing parents too, so x and x/y both come into being in
    // this one call.
    ASSERT_TRUE(CreateDir("scratch_files/x/y", true));
    // Queried with a backslash: type lookups accept either slash, as the path splitters do.
    EXPECT_EQ(FileType("scratch_files\\x"), FILETYPE_DIR);
    // x is made first, then b, then a, so the sorted listing below shows that ReadDir orders by
    // name and not by creation.
    ASSERT_TRUE(CreateFile("scratch_files/b.txt"));
    ASSERT_TRUE(CreateFile("scratch_files/a.txt"));
    EXPECT_EQ(FileType("scratch_files/a.txt"), FILETYPE_FILE);
    EXPECT_EQ(FileSize("scratch_files/a.txt"), 0);
    EXPECT_GT(FileTime("scratch_files/a.txt"), 0);
    TArray<String>* names = ReadDir("scratch_files");
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(String(",").Join(names), String("a.txt,b.txt,x"));
    // A missing directory lists as null rather than as an empty array, and a missing file has size
    // -1.
    EXPECT_EQ(ReadDir("scratch_files/missing"), nullptr);
    EXPECT_EQ(FileSize("scratch_files/missing"), -1);
    EXPECT_TRUE(DeleteFile("scratch_files/a.txt"));
    // A second delete of the same file reports false, so the result tells whether anything was
    // removed.
    EXPECT_FALSE(DeleteFile("scratch_files/a.txt"));
    // Without the recursive flag, a directory that still holds x and b.txt stays in place.
    EXPECT_FALSE(DeleteDir("scratch_files"));  // not empty
    EXPECT_TRUE(DeleteDir("scratch_files", true));
    EXPECT_EQ(FileType("scratch_files"), FILETYPE_NONE);
}

TEST(Streams, LinesDropCarriageReturnsAndEndWithCrLf) {
    TStream* out = TStream::OpenWrite("lines.txt");
    ASSERT_NE(out, nullptr);
    out->WriteLine("first");
    out->WriteLine(u"zw\u00f6lf");
    // WriteString adds no line end, so both carriage returns reach the file as written.
    out->WriteString("no end\r\r");
    ASSERT_TRUE(out->Close());
    // A second Close on the closed stream still reports success.
    EXPECT_TRUE(out->Close());
    std::string bytes;
    ASSERT_TRUE(LoadBytes("lines.txt", bytes));
    EXPECT_EQ(bytes, "first\r\nzw\xc3\xb6lf\r\nno end\r\r");
    TStream* in = TStream::OpenRead("lines.txt");
    ASSERT_NE(in, nullptr);
    // ReadLine ends at LF and drops the CR before it. The last line has no LF, so it reads as "no
    // end" with both CRs dropped, and only after that is Eof true.
    EXPECT_EQ(in->ReadLine(), String("first"));
    EXPECT_EQ(in->ReadLine(), String(u"zw\u00f6lf"));
    EXPECT_FALSE(in->Eof());
    EXPECT_EQ(in->ReadLine(), String("no end"));
    EXPECT_TRUE(in->Eof());
    in->Close();
    // Opening a missing file for reading gives null.
    EXPECT_EQ(TStream::OpenRead("missing.txt"), nullptr);
}

TEST(Streams, LoadTextDecodesByByteOrderMark) {
    struct Case {
        std::string bytes;
        std::u16string text;
    };
    // With no mark, bytes are not decoded as UTF-8: the valid pair C3 BC in the last row becomes
    // two characters.
    const Case cases[] = {
        {"\xEF\xBB\xBFgr\xC3\xBCn", u"gr\u00fcn"},
        {std::string("\xFF\xFEh\0i\0", 6), u"hi"},
        {std::string("\xFE\xFF\0h\0i", 6), u"hi"},
        {"gr\xFCn \xC3\xBC", u"gr\u00fcn \u00c3\u00bc"},  // no mark: one character per byte
    };
    // Every case rewrites the same file. The expected texts rely on each write replacing all of
    // the previous content, since the rows differ in length.
    for (const auto& c : cases) {
        TStream* s = TStream::OpenWrite("text.txt");
        s->WriteBytes(c.bytes.data(), c.bytes.size());
        s->Close();
        EXPECT_EQ(LoadText("text.txt"), String(c.text));
    }
}

// The case folder starts empty, so this path can only be served from memory. Only the length and
// the separators at positions 2, 8 and 11 are checked.
TEST(Streams, BuildDateIsAnInMemoryFile) {
    String date = LoadText("source/version.txt").Trim();
    EXPECT_EQ(date.Length(), 14) << date.ToUTF8();
    EXPECT_EQ(date[2], u'.');
    EXPECT_EQ(date[8], u' ');
    EXPECT_EQ(date[11], u':');
    // The same in-memory file opens with a backslash, and its first line is the whole trimmed
    // text.
    TStream* s = TStream::OpenRead("source\\version.txt");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ReadLine().Trim(), date);
    s->Close();
}

TEST(Streams, AtomicFileWriterReplacesTheFileOnlyWhenCommitted) {
    ASSERT_TRUE(CreateDir("atomic_writer"));
    const String path = "atomic_writer/slot.xml";
    // The temporary name is the target plus ".tmp" plus the process id; for process 4321 it is
    // "atomic_writer/slot.xml.tmp4321".
    const String temp = path + ".tmp" + String::FromInt(int32_t(getpid()));
    // 100000 bytes, well past the 4096-byte limit of the disk-full row.
    const std::string piece(100000, 'x');
    struct Row {
        const char* name;
        bool commit;
        rlim_t sizeLimit;  // 0: none
        bool replaced;
    };
    const Row rows[] = {
        {"committed", true, 0, true},
        {"abandoned", false, 0, false},
        {"disk full", true, 4096, false},
    };
    for (const Row& row : rows) {
        // Every row starts from a target that holds "old".
        ASSERT_TRUE(SaveTextAtomically(path, "old")) << row.name;
        {
            // The limit lives only inside this block, so the reload below it runs without one.
            std::optional<FileSizeLimit> limit;
            if (row.sizeLimit) limit.emplace(row.sizeLimit);
            AtomicFileWriter file(path);
            // The temporary exists as soon as the writer is made, beside its target.
            EXPECT_EQ(FileType(temp), FILETYPE_FILE) << row.name << ": written beside the target";
            // The && skips the second write once the first fails. In the disk-full row only
            // Commit's result is checked.
            bool written = file.Write(piece.data(), piece.size()) && file.Write("end", 3);
            if (row.commit) EXPECT_EQ(file.Commit(), row.replaced) << row.name;
            else EXPECT_TRUE(written) << row.name;
        }
        std::string bytes;
        ASSERT_TRUE(LoadBytes(path, bytes)) << row.name;
        EXPECT_EQ(bytes, row.replaced ? piece + "end" : std::string("old")) << row.name;
        // Whether committed, abandoned or failed, no temporary outlives the writer.
        EXPECT_EQ(FileType(temp), FILETYPE_NONE) << row.name << ": the temporary file is gone";
    }
    // The target's directory does not exist, so both Write and Commit report failure.
    AtomicFileWriter nowhere("atomic_writer/no_such_dir/slot.xml");
    EXPECT_FALSE(nowhere.Write("x", 1));
    EXPECT_FALSE(nowhere.Commit());
    DeleteDir("atomic_writer", true);
}

TEST(Streams, AtomicSaveKeepsTheOldFileOnFailure) {
    // A folder of its own: other tests of the suite save atomically beside it at the same time.
    ASSERT_TRUE(CreateDir("atomic_save"));
    ASSERT_TRUE(SaveTextAtomically("atomic_save/keep.txt", "old"));
    EXPECT_EQ(LoadText("atomic_save/keep.txt"), String("old"));
    ASSERT_TRUE(SaveTextAtomically("atomic_save/keep.txt", "new"));
    EXPECT_EQ(LoadText("atomic_save/keep.txt"), String("new"));
    EXPECT_FALSE(SaveTextAtomically("atomic_save/no_such_dir/keep.txt", "x"));
    // A directory standing at the target makes the save fail, and the directory is left untouched.
    ASSERT_TRUE(CreateDir("atomic_save/blocked.txt"));
    EXPECT_FALSE(SaveTextAtomically("atomic_save/blocked.txt", "x"));
    EXPECT_EQ(FileType("atomic_save/blocked.txt"), FILETYPE_DIR);
    DeleteDir("atomic_save/blocked.txt");
    // None of the failed saves above leaves a temporary behind.
    TArray<String>* names = ReadDir("atomic_save");
    for (const String& n : *names) EXPECT_FALSE(n.Contains(".tmp")) << n.ToUTF8();
}

}  // namespace
