// The image loader: the configuration of picture elements (flags, names, alternative value names,
// scripts), the default picture, and registry files whose images and pixel buffers load while the
// file is read or on the loading thread, recoloured, with their scripts, and with missing or damaged
// files logged and covered by the default picture.
#include "framework/media/imageloader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "framework/base/data.h"
#include "framework/base/logger.h"
#include "framework/base/registryloader.h"
#include "framework/base/xmlhelper.h"
#include "framework/platform/clock.h"
#include "tests/collector_root_support.h"

namespace {

// Log lines captured while a test runs, oldest first. Every access holds g_consoleLock, because
// lines can come from the loading thread while the test thread reads them.
std::vector<std::string> g_console;
std::mutex g_consoleLock;

// Installed as the logger's console writer in SetUp and removed in TearDown. Each call appends one
// whole line, converted to UTF-8 so LoggedCount can search it with std::string::find.
void CaptureConsole(const String& line) {
    std::lock_guard<std::mutex> guard(g_consoleLock);
    g_console.push_back(line.ToUTF8());
}

// How many captured log lines hold both parts.
int32_t LoggedCount(const std::string& part, const std::string& message) {
    // Counts lines, not occurrences: a line holding both the level prefix and the message counts
    // once, so the missing-url test expects 2 for its two skipped elements.
    std::lock_guard<std::mutex> guard(g_consoleLock);
    int32_t count = 0;
    for (const std::string& line : g_console)
        if (line.find(part) != std::string::npos && line.find(message) != std::string::npos) ++count;
    return count;
}

// Ends in a slash so file names such as "grey_2x2.png" can be appended directly. The readers also
// use it as their base URI, so a name built as DataDir() + "missing.png" matches the absolute URL
// an entry is known by.
String DataDir() { return String(OSTRAVEL_TEST_DATA) + "/imageloader/"; }

// Prints a 32-bit ARGB value as eight upper-case hex digits. The uint32_t cast keeps opaque
// values, which are negative as int32_t, from printing with a sign, so 0xFFFF0000 reads
// "FFFF0000".
std::string Hex(int32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", uint32_t(v));
    return text;
}

// The pixels of the picture's first frame, row by row.
std::string Pixels(Object* picture) {
    // A pixel buffer is read directly and an image through its first frame; anything else yields
    // "none", so the comparison fails instead of reading pixels.
    TPixmap* pixmap = Cast<TPixmap>(picture);
    if (auto* image = Cast<TImage>(picture)) pixmap = image->Lock(0, true, false);
    if (!pixmap) return "none";
    std::string out;
    for (int32_t y = 0; y < pixmap->Height(); ++y)
        for (int32_t x = 0; x < pixmap->Width(); ++x) out += (out.empty() ? "" : " ") + Hex(pixmap->ReadPixel(x, y));
    return out;
}

// The test picture: white, grey 128, opaque black and transparent.
const char* const kGrey = "FFFFFFFF FF808080 FF000000 00000000";

// The image loader is reached through the "pixmap" resource type; SetUp also registers it for
// "image", and the first test asserts this lookup is not null.
TRegistryImageLoader* Loader() { return Cast<TRegistryImageLoader>(TRegistryLoader::GetResourceLoader("pixmap")); }

// The first element of an XML text.
TXmlNode* Element(const char* xml) { return TXmlHelper::CreateFromString(xml)->GetRootNode(); }

// Every test starts from an empty registry with the default pictures made and a captured console.
// The sprite loader takes over "image" elements in the program; these tests give them back to the
// image loader while they run.
class ImageLoader : public RootedFixture {
protected:
    // The current "image" loader is saved before it is replaced, so TearDown can put it back. The
    // registry is reset only after the image loader holds "image", so the reader made at the end
    // meets it under both types.
    void SetUp() override {
        imageTypeLoader = TRegistryLoader::GetResourceLoader("image");
        TRegistryLoader::RegisterResourceLoader(Loader(), "image");
        GetRegistry()->Init();
        {
            std::lock_guard<std::mutex> guard(g_consoleLock);
            g_console.clear();
        }
        // The logger's last-print state is reset along with the captured lines, so every test
        // starts from the same logger state whatever earlier tests printed.
        TLogger::lastPrintFunction = String();
        TLogger::lastPrintMode = 0;
        TLogger::SetConsoleWriter(&CaptureConsole);
        Reader();  // the first reader makes the default resources
    }
    void TearDown() override {
        // Capture stops before the registry is reset, so nothing logged during cleanup lands in
        // g_console; the saved loader then gets "image" back.
        TLogger::SetConsoleWriter(nullptr);
        GetRegistry()->Init();
        TRegistryLoader::RegisterResourceLoader(imageTypeLoader, "image");
    }
    // The loader that held "image" before SetUp; null until SetUp runs.
    TRegistryBaseLoader* imageTypeLoader = nullptr;
    // Each call makes a new reader rooted at the test data directory, so the relative file names
    // given to LoadFromXML resolve there.
    static TRegistryLoader* Reader() { return (new TRegistryLoader())->SetBaseURI(DataDir()); }
    static bool DrainQueue() {
        // Polls the shared unloaded-resource collection until Update reports true, and gives up
        // after 10000 ms so a stuck queue fails the assertion instead of hanging the run.
        int32_t start = MilliSecs();
        while (!TRegistryUnloadedResourceCollection::GetInstance()->Update()) {
            if (MilliSecs() - start > 10000) return false;
        }
        return true;
    }
};

}  // namespace

// The lookup with "IMAGE" shows resource types match regardless of case. The loader names itself
// with the upper-case type, and its directLoading field starts at 0.
TEST_F(ImageLoader, IsTheLoaderOfPixmapsAndImages) {
    TRegistryImageLoader* loader = Loader();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(TRegistryLoader::GetResourceLoader("IMAGE"), loader);
    EXPECT_EQ(loader->ToString(), "TRegistryIMAGELoader");
    EXPECT_EQ(loader->directLoading, 0);
}

// Each flags attribute becomes a bit mask: maskedimage plus FilteredImage give 3, with the unknown
// word adding nothing, and DYNAMICIMAGE alone gives 8. The mipmappedimage list with empty items
// and a missing attribute both give 0.
TEST_F(ImageLoader, FlagWordsAreTrimmedAndCompareInAnyCase) {
    const struct {
        const char* xml;
        int32_t flags;
    } cases[] = {
        {"<image flags=\"maskedimage , FilteredImage,  unknown \" />", 3},
        {"<image flags=\"DYNAMICIMAGE\" />", 8},
        {"<image flags=\"mipmappedimage,,\" />", 0},
        {"<image />", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(TRegistryImageLoader::GetImageFlags(Element(c.xml)), c.flags) << c.xml;
}

// An element called pixmap keeps its tag as its name, and an image element of any case takes the
// absolute URL. Another tag typed image uses its tag unless it has a name, and an empty name or
// the name "image" also falls back to the URL.
TEST_F(ImageLoader, NamesDefaultToTheElementOrTheAbsoluteUrl) {
    const struct {
        const char* xml;
        const char* name;
    } cases[] = {
        {"<pixmap url=\"a.png\" />", "pixmap"},
        {"<image url=\"a.png\" />", "base/a.png"},
        {"<Image url=\"a.png\" />", "base/a.png"},
        {"<logo type=\"image\" url=\"a.png\" name=\"\" />", "base/a.png"},
        {"<logo type=\"image\" url=\"a.png\" name=\"image\" />", "base/a.png"},
        {"<logo type=\"image\" url=\"a.png\" />", "logo"},
        {"<logo type=\"image\" url=\"a.png\" name=\"Title\" />", "Title"},
    };
    // With base "base/" every URL resolves to "base/a.png", so the fallback names are a short
    // known string. GetNameFromConfig must agree with the stored name, and a config with no name
    // reads "unknown image".
    TRegistryLoader* reader = (new TRegistryLoader())->SetBaseURI("base/");
    for (const auto& c : cases) {
        TData* config = Loader()->GetConfigFromXML(reader, Element(c.xml));
        ASSERT_NE(config, nullptr) << c.xml;
        EXPECT_EQ(config->GetString("name").ToUTF8(), c.name) << c.xml;
        EXPECT_EQ(config->GetString("url").ToUTF8(), "base/a.png") << c.xml;
        EXPECT_EQ(Loader()->GetNameFromConfig(config).ToUTF8(), c.name) << c.xml;
    }
    EXPECT_EQ(Loader()->GetNameFromConfig(new TData()), "unknown image");
}

TEST_F(ImageLoader, ConfigurationTakesAlternativeNamesAndFullColourScripts) {
    // Alternative attribute names land under the keys read back below: f gives frames, cellwidth
    // gives frameW and ch gives frameH. r is stored as given, while the absent b reads as the -1
    // fallback.
    TData* config = Loader()->GetConfigFromXML(Reader(), Element(
        "<sheet type=\"image\" url=\"a.png\" flags=\"dynamicimage\" f=\"4\" cellwidth=\"8\" ch=\"6\" r=\"255\" g=\"0\">"
        "<scripts><s do=\"ColorizeCopy\" dest=\"x\" r=\"1\" g=\"2\" b=\"3\" />"
        "<s do=\"colorizecopy\" dest=\"no_b\" r=\"1\" g=\"2\" />"
        "<s do=\"colorizecopy\" dest=\"negative\" r=\"1\" g=\"-1\" b=\"3\" /></scripts></sheet>"));
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->GetInt("flags"), 8);
    EXPECT_EQ(config->GetInt("frames"), 4);
    EXPECT_EQ(config->GetInt("frameW"), 8);
    EXPECT_EQ(config->GetInt("frameH"), 6);
    EXPECT_EQ(config->GetInt("r", -1), 255);
    EXPECT_EQ(config->GetInt("b", -1), -1);
    // Of the three colorizecopy scripts only the first, with r, g and b all present and none
    // negative, is kept. The one without b and the one with g = -1 are dropped, and the mixed-case
    // do value is accepted.
    auto* scripts = Cast<TArray<TData*>>(config->Get("scriptsData"));
    ASSERT_EQ(Len(scripts), 1);
    EXPECT_EQ((*scripts)[0]->GetString("dest"), "x");
    EXPECT_EQ((*scripts)[0]->GetInt("b"), 3);

    // A pixmap-typed element stores no scriptsData even with a scripts child, and an element with
    // no scripts child yields a list of length 0.
    TData* noScripts = Loader()->GetConfigFromXML(
        Reader(), Element("<p type=\"pixmap\" url=\"a.png\"><scripts><s do=\"colorizecopy\" dest=\"y\" r=\"1\" g=\"2\" /></scripts></p>"));
    ASSERT_NE(noScripts, nullptr);
    EXPECT_FALSE(noScripts->Has("scriptsData"));
    EXPECT_EQ(Len(TRegistryImageLoader::LoadScriptsDataFromXML(Element("<p url=\"a.png\" />"))), 0);
}

// Both a missing and an empty url make GetConfigFromXML return null. The count of 2 shows one
// warning per element, naming the tag in angle brackets.
TEST_F(ImageLoader, ElementWithoutUrlIsSkippedWithAWarning) {
    for (const char* xml : {"<image />", "<image url=\"\" />"}) {
        EXPECT_EQ(Loader()->GetConfigFromXML(Reader(), Element(xml)), nullptr) << xml;
    }
    EXPECT_EQ(LoggedCount("WRN ", "Node \"<image>\" contained no or empty url field. Skipped."), 2);
}

// The default pixel buffer is 32 x 32 RGBA8888, and the default image is filtered and dynamic but
// not masked.
TEST_F(ImageLoader, DefaultPictureIsANinePatchOfRedCornersAndAWhiteCross) {
    TPixmap* pixmap = Cast<TPixmap>(GetRegistry()->GetDefault("pixmap"));
    TImage* image = Cast<TImage>(GetRegistry()->GetDefault("image"));
    ASSERT_NE(pixmap, nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pixmap->Width(), 32);
    EXPECT_EQ(pixmap->Height(), 32);
    EXPECT_EQ(pixmap->Format(), PF_RGBA8888);
    EXPECT_EQ(image->Flags() & (FILTEREDIMAGE | DYNAMICIMAGE), FILTEREDIMAGE | DYNAMICIMAGE);
    EXPECT_EQ(image->Flags() & MASKEDIMAGE, 0);
    // On the outer edge only positions 12 to 18 along each side are opaque black, and the rest is
    // transparent. Red is sampled at (1,1), (10,10), (30,1) and (21,30), and white at (11,1),
    // (15,15), (1,20) and (30,11); every point is checked in both the pixel buffer and the image's
    // first frame.
    const struct {
        int32_t x, y;
        const char* argb;
    } cases[] = {
        {0, 0, "00000000"},  {0, 12, "FF000000"},  {0, 18, "FF000000"},  {0, 11, "00000000"},  {0, 19, "00000000"},
        {12, 0, "FF000000"}, {18, 31, "FF000000"}, {31, 15, "FF000000"}, {11, 31, "00000000"}, {31, 31, "00000000"},
        {1, 1, "FFFF0000"},  {10, 10, "FFFF0000"}, {30, 1, "FFFF0000"},  {21, 30, "FFFF0000"}, {11, 1, "FFFFFFFF"},
        {15, 15, "FFFFFFFF"}, {1, 20, "FFFFFFFF"}, {30, 11, "FFFFFFFF"},
    };
    TPixmap* frame = image->Lock(0, true, false);
    for (const auto& c : cases) {
        EXPECT_EQ(Hex(pixmap->ReadPixel(c.x, c.y)), c.argb) << "pixmap at " << c.x << "," << c.y;
        EXPECT_EQ(Hex(frame->ReadPixel(c.x, c.y)), c.argb) << "image at " << c.x << "," << c.y;
    }

    EXPECT_EQ(Loader()->CreateDefaultResource(), 0);  // made once only
    // The defaults made by SetUp's reader stay in place: after the refused second call the same
    // two objects come back.
    EXPECT_EQ(GetRegistry()->GetDefault("pixmap"), pixmap);
    EXPECT_EQ(GetRegistry()->GetDefault("image"), image);
}

TEST_F(ImageLoader, RegistryFileLoadsRecolouredPicturesAndTheirScripts) {
    // Second argument 1, as in the forced-load test at the end, so anything sent to the loading
    // thread is registered before the checks.
    ASSERT_EQ(Reader()->LoadFromXML("pictures.xml", 1), 1);
    const String url = DataDir() + "grey_2x2.png";

    TPixmap* pixmap = GetPixmapFromRegistry("pixmap");
    EXPECT_EQ(Pixels(pixmap), kGrey);
    EXPECT_EQ(Pixels(GetImageFromRegistry(url)), kGrey);
    EXPECT_EQ(GetImageFromRegistry("pixmap"), nullptr);  // a pixel buffer is no image
    // Lookups are typed both ways: the image registered under its URL is not found as a pixel
    // buffer either.
    EXPECT_EQ(GetPixmapFromRegistry(url), nullptr);

    TImage* logo = GetImageFromRegistry("LOGO");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->Flags() & (MASKEDIMAGE | FILTEREDIMAGE), MASKEDIMAGE | FILTEREDIMAGE);
    EXPECT_EQ(Pixels(logo), "FFFFFFFF FF808080 00000000 00000000");  // black masked out

    // Red multiplies the grey pixels: white gives FFFF0000, grey 128 gives FF800000, and opaque
    // black comes out FF000001 rather than pure black.
    EXPECT_EQ(Pixels(GetImageFromRegistry("red")), "FFFF0000 FF800000 FF000001 00000000");
    EXPECT_EQ(Pixels(GetPixmapFromRegistry("greenpixmap")), "FF00FF00 FF008000 FF000001 00000000");
    EXPECT_EQ(Pixels(GetPixmapFromRegistry("halfred")), kGrey);  // no blue given: not recoloured

    EXPECT_EQ(Pixels(GetImageFromRegistry("plain")), kGrey);  // its copies leave it as it is
    // blue_copy shows the same multiply with blue: 128 in the blue channel for the grey pixel.
    EXPECT_EQ(Pixels(GetImageFromRegistry("blue_copy")), "FF0000FF FF000080 FF000001 00000000");
    // None of these names is registered, so Get returns null for each.
    for (const char* absent : {"no_blue", "mirrored", "from_pixmap"})
        EXPECT_EQ(GetRegistry()->Get(absent), nullptr) << absent;
}

TEST_F(ImageLoader, MissingAndDamagedFilesAreLoggedAndTheDefaultStandsIn) {
    // Get shows that no entry exists, while GetImageFromRegistry falls back to the default image
    // for the same name.
    ASSERT_EQ(Reader()->LoadFromXML("pictures.xml", 1), 1);
    TImage* defaultImage = Cast<TImage>(GetRegistry()->GetDefault("image"));
    for (const char* file : {"missing", "damaged"}) {
        const String url = DataDir() + file + ".png";
        EXPECT_EQ(GetRegistry()->Get(file), nullptr) << file;
        EXPECT_EQ(GetImageFromRegistry(file), defaultImage) << file;
        // Tried while the file is read and once more on the loading thread.
        EXPECT_EQ(LoggedCount("ERR ", "File \"" + url.ToUTF8() + "\" is missing or corrupt."), 2) << file;
    }
    // The pixel-buffer lookup falls back to the default pixel buffer in the same way.
    EXPECT_EQ(GetPixmapFromRegistry("missing"), GetRegistry()->GetDefault("pixmap"));
    // The element without a url in pictures.xml is skipped with exactly one warning.
    EXPECT_EQ(LoggedCount("WRN ", "Node \"<nourl>\" contained no or empty url field. Skipped."), 1);
}

TEST_F(ImageLoader, DirectGroupsLoadAtOnceAndTheOthersOnTheLoadingThread) {
    TRegistryUnloadedResourceCollection* queue = TRegistryUnloadedResourceCollection::GetInstance();
    // The queue is a single shared instance used across tests, so its counters are compared as
    // differences from before the load.
    const int32_t queuedBefore = queue->toLoadCount.load();
    // With second argument 0 only the direct groups load now. The two deferred entries wait in the
    // queue, hence null from Get and a rise of 2 in toLoadCount.
    ASSERT_EQ(Reader()->LoadFromXML("groups.xml", 0), 1);
    EXPECT_EQ(Pixels(GetImageFromRegistry("direct_image")), kGrey);
    EXPECT_EQ(Pixels(GetPixmapFromRegistry("direct_pixmap")), kGrey);
    EXPECT_EQ(GetRegistry()->Get("deferred_image"), nullptr);
    EXPECT_EQ(GetRegistry()->Get("deferred_pixmap"), nullptr);
    EXPECT_EQ(queue->toLoadCount.load() - queuedBefore, 2);

    // Once DrainQueue returns true the deferred entries are registered: the image recoloured blue
    // and the pixel buffer unchanged.
    ASSERT_TRUE(DrainQueue());
    EXPECT_EQ(Pixels(GetImageFromRegistry("deferred_image")), "FF0000FF FF000080 FF000001 00000000");
    EXPECT_EQ(Pixels(GetPixmapFromRegistry("deferred_pixmap")), kGrey);
}

TEST_F(ImageLoader, ForcedLoadReturnsWithTheDeferredPicturesRegistered) {
    TRegistryUnloadedResourceCollection* queue = TRegistryUnloadedResourceCollection::GetInstance();
    const int32_t loadedBefore = queue->loadedCount.load();
    // With argument 1 the load returns only after the loading thread has finished the two deferred
    // entries, which the rise in loadedCount shows.
    ASSERT_EQ(Reader()->LoadFromXML("groups.xml", 1), 1);
    EXPECT_EQ(queue->loadedCount.load() - loadedBefore, 2);  // the two deferred ones, on the thread
    for (const char* name : {"direct_image", "deferred_image"}) EXPECT_NE(GetImageFromRegistry(name), nullptr) << name;
    for (const char* name : {"direct_pixmap", "deferred_pixmap"})
        EXPECT_EQ(Pixels(GetPixmapFromRegistry(name)), kGrey) << name;
    // The deferred image is a real load, not the default picture a failed load would leave.
    EXPECT_NE(GetImageFromRegistry("deferred_image"), GetRegistry()->GetDefault("image"));
}
