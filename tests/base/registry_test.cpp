// The resource registry and its files: names without regard to case, name and type defaults, loader
// plug-ins and their default resources, data blocks that merge or replace, groups that load at once,
// includes (missing ones and cycles), types in any case, and the events of a reader.
#include "framework/base/registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "framework/base/data.h"
#include "framework/base/events.h"
#include "framework/base/logger.h"
#include "framework/base/registryloader.h"
#include "framework/base/xmlhelper.h"
#include "framework/platform/clock.h"
#include "tests/collector_root_support.h"

namespace {

// Holds the lines handed to the console writer during a test. Every read and write takes
// g_consoleLock.
std::vector<std::string> g_console;
std::mutex g_consoleLock;

void CaptureConsole(const String& line) {
    std::lock_guard<std::mutex> guard(g_consoleLock);
    g_console.push_back(line.ToUTF8());
}

// Whether a captured log line holds both parts (the type column and the message, say).
bool Logged(const std::string& part, const std::string& message) {
    std::lock_guard<std::mutex> guard(g_consoleLock);
    for (const std::string& line : g_console)
        if (line.find(part) != std::string::npos && line.find(message) != std::string::npos) return true;
    return false;
}

// OSTRAVEL_TEST_DATA comes from the build. The trailing slash lets file names be appended, and the
// log messages checked below repeat this exact path.
String DataDir() { return String(OSTRAVEL_TEST_DATA) + "/registry/"; }
std::string Text(const String& s) { return s.ToUTF8(); }

// Ids of the loaders whose CreateDefaultResource ran, in order.
std::vector<int32_t> g_defaultsOrder;

// A loader plug-in for the tests: keeps each configuration as the resource (stored under its
// name), optionally failing a number of times first.
class TTestLoader : public TRegistryBaseLoader {
public:
    // These counters are atomic because LoadFromConfig runs on the test's thread for direct loads
    // and on the loader thread for queued ones. loads counts every attempt, failed ones included.
    std::atomic<int32_t> loads{0};
    std::atomic<int32_t> failuresLeft{0};

    // names is a '|'-separated list, and Init registers each name upper-cased. A nonzero direct
    // makes the loader load its elements during the read instead of queuing them.
    TTestLoader(const char* names, int32_t direct) {
        resourceNames = names;
        directLoading = direct;
    }
    int32_t Init() override {
        name = "Test";
        // The registered flag keeps a second Init from registering the loader again.
        if (!registered) Register();
        return 1;
    }
    TData* GetConfigFromXML(TRegistryLoader*, TXmlNode* node) override {
        return (new TData())->AddString("name", TXmlHelper::FindValue(node, "name"));
    }
    // This text becomes the queue entry's name for an element without a name attribute.
    String GetNameFromConfig(TData*) override { return "unnamed test resource"; }
    // While failuresLeft is positive, the attempt returns nullptr and stores nothing. Otherwise
    // the configuration itself becomes the resource: it is tagged with the type it was loaded as
    // and stored under its name attribute.
    Object* LoadFromConfig(TData* config, const String& resourceType) override {
        loads.fetch_add(1);
        if (failuresLeft.load() > 0) {
            failuresLeft.fetch_sub(1);
            return nullptr;
        }
        config->AddString("loadedAs", resourceType);
        GetRegistry()->Set(config->GetString("name"), config);
        return config;
    }
    int32_t CreateDefaultResource() override {
        // Records the loader's id so the order in which defaults are created can be checked.
        g_defaultsOrder.push_back(id);
        return 1;
    }
};

// Triggers of the reader's events with the type they carried, in order.
std::vector<std::string> g_events;
// Records the element name from the event data and the text of the receiver, which the tests show
// as the upper-cased type, for example 'Sprite->SPRITE'.
int32_t RecordEvent(TEventBase* e) {
    TData* data = e->GetData();
    g_events.push_back(Text(data->GetString("resourceName")) + "->" + Text(String::FromObject(e->GetReceiver())));
    return 0;
}

// Every test starts from an empty registry, the start-up's loaders and a captured console, and
// puts the loaders and the default resources back afterwards.
class Registry : public RootedFixture {
protected:
    void SetUp() override {
        GetRegistry()->Init();
        // Copies of the loader map and of the defaults are kept so TearDown can undo any loader or
        // default a test registers.
        _loaders = TRegistryLoader::resourceLoaders->Copy();
        _defaults = GetRegistry()->defaults->Copy();
        {
            std::lock_guard<std::mutex> guard(g_consoleLock);
            g_console.clear();
        }
        // Clears the logger's record of its last print, so each test starts from the same logger
        // state.
        TLogger::lastPrintFunction = String();
        TLogger::lastPrintMode = 0;
        TLogger::SetConsoleWriter(&CaptureConsole);
    }
    void TearDown() override {
        // The writer is detached first so nothing logged while restoring reaches g_console. Init
        // then empties the registry of whatever the test stored.
        TLogger::SetConsoleWriter(nullptr);
        TRegistryLoader::resourceLoaders = _loaders;
        GetRegistry()->defaults = _defaults;
        GetRegistry()->Init();
    }
    // Runs the loading queue until the loader thread has loaded everything; false after ten seconds.
    static bool DrainQueue() {
        int32_t start = MilliSecs();
        // Update is polled until it reports the queue done. The difference between MilliSecs
        // readings gives the ten-second limit, after which the test fails instead of hanging.
        while (!TRegistryUnloadedResourceCollection::GetInstance()->Update()) {
            if (MilliSecs() - start > 10000) return false;
        }
        return true;
    }
    // Each call builds a fresh reader based at the test data folder, so files are named relative
    // to it.
    static TRegistryLoader* Reader() { return (new TRegistryLoader())->SetBaseURI(DataDir()); }
    static std::string Value(const char* block, const char* key) {
        TData* data = GetDataFromRegistry(block);
        // Gives '<no block>' when the name has no TData (absent or of another kind) and '<absent>'
        // when the block lacks the key, so a case table can tell the two apart.
        return data ? Text(data->GetString(key, "<absent>")) : "<no block>";
    }

    TStringMap* _loaders = nullptr;
    TStringMap* _defaults = nullptr;
};

// --- the store ---------------------------------------------------------------------------------

TEST_F(Registry, GetIgnoresCaseAndFallsBackToNamedAndTypeDefaults) {
    // The cases show the lookup order. First comes the name, ignoring case. Then a text default is
    // taken as the name of another entry, so 'FallBack' finds fallback. Last comes the type's
    // default, whose name also ignores case. A default that is not text, or is empty text, is
    // returned as it is before the type is tried.
    TRegistry* registry = GetRegistry();
    auto* ship = new TData();
    auto* fallback = new TData();
    auto* spriteDefault = new TData();
    auto* other = new TData();
    Object* emptyText = String().AsObject();
    registry->Set("MixedCase", ship);
    registry->Set("fallback", fallback);
    registry->SetDefault("Sprite", spriteDefault);
    struct Case {
        const char* name;
        Object* defaultObject;
        const char* type;
        Object* expected;
    };
    const Case cases[] = {
        {"MIXEDCASE", nullptr, "", ship},
        {"mixedcase", nullptr, "sprite", ship},
        {"absent", String("FallBack").AsObject(), "", fallback},       // a text default names an entry
        {"absent", String("alsoAbsent").AsObject(), "", nullptr},
        {"absent", String("alsoAbsent").AsObject(), "sprite", spriteDefault},
        {"absent", nullptr, "SPRITE", spriteDefault},
        {"absent", other, "sprite", other},                             // any other default is used as it is
        {"absent", emptyText, "sprite", emptyText},
        {"absent", nullptr, "nosuchtype", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(registry->Get(c.name, c.defaultObject, c.type), c.expected)
            << c.name << " / " << Text(String::FromObject(c.defaultObject)) << " / " << c.type;
    }
    EXPECT_EQ(registry->GetDefault("sPrItE"), spriteDefault);
    EXPECT_EQ(registry->GetDefault("image"), nullptr);
}

// GetDataFromRegistry gives nullptr for a text entry and gives the data default only for a missing
// name. GetStringFromRegistry gives empty text both for a data entry and for a missing one, and
// follows a text default to the entry it names.
TEST_F(Registry, TypedGettersGiveOnlyTheirKind) {
    auto* block = new TData();
    auto* dataDefault = new TData();
    GetRegistry()->Set("block", block);
    GetRegistry()->Set("title", String("Ostravel").AsObject());
    GetRegistry()->SetDefault("data", dataDefault);
    EXPECT_EQ(GetDataFromRegistry("BLOCK"), block);
    EXPECT_EQ(GetDataFromRegistry("title"), nullptr);
    EXPECT_EQ(GetDataFromRegistry("absent"), dataDefault);
    EXPECT_EQ(Text(GetStringFromRegistry("Title")), "Ostravel");
    EXPECT_EQ(Text(GetStringFromRegistry("block")), "");
    EXPECT_EQ(Text(GetStringFromRegistry("absent", String("title").AsObject())), "Ostravel");
    EXPECT_EQ(Text(GetStringFromRegistry("absent")), "");
}

TEST_F(Registry, ToStringCountsNonEmptyNamesAndInitEmpties) {
    TRegistry* registry = GetRegistry();
    EXPECT_EQ(Text(registry->ToString()), "TRegistry: 0 data elements.");
    registry->Set("x", new TData());
    // Keys ignore case, so 'X' replaces 'x'. The entry under an empty name is stored but not
    // counted, which leaves a count of one.
    registry->Set("X", new TData());  // replaces
    registry->Set("", new TData());
    EXPECT_EQ(Text(registry->ToString()), "TRegistry: 1 data elements.");
    registry->Init();
    EXPECT_EQ(registry->Get("x"), nullptr);
    EXPECT_EQ(Text(registry->ToString()), "TRegistry: 0 data elements.");
}

// --- loader plug-ins ---------------------------------------------------------------------------

TEST_F(Registry, LoadersEnterUnderUpperCasedNamesAndLaterOnesReplace) {
    // Built-in loaders report upper-cased names. The file loader loads at once and the data loader
    // does not.
    EXPECT_EQ(Text(TRegistryLoader::GetResourceLoader("file")->ToString()), "TRegistryFILELoader");
    EXPECT_EQ(Text(TRegistryLoader::GetResourceLoader("Data")->ToString()), "TRegistryDATALoader");
    EXPECT_EQ(TRegistryLoader::GetResourceLoader("file")->directLoading, 1);
    EXPECT_EQ(TRegistryLoader::GetResourceLoader("data")->directLoading, 0);

    auto* first = new TTestLoader("Sprite|spritepack", 0);
    first->Init();
    EXPECT_EQ(first->registered, 1);
    EXPECT_EQ(TRegistryLoader::GetResourceLoader("sprite"), first);
    EXPECT_EQ(TRegistryLoader::GetResourceLoader("SPRITEPACK"), first);
    EXPECT_NE(TRegistryLoader::resourceLoaders->ValueForKey("SPRITE"), nullptr);

    auto* second = new TTestLoader("image", 0);
    // RegisterResourceLoader enters the loader only under the name given, not under its own
    // resourceNames. So 'image' stays unknown, only SPRITE moves to second, and SPRITEPACK still
    // gives first.
    TRegistryLoader::RegisterResourceLoader(second, "sprite");
    EXPECT_EQ(TRegistryLoader::GetResourceLoader("Sprite"), second);
    EXPECT_EQ(TRegistryLoader::GetResourceLoader("spritepack"), first);
    EXPECT_EQ(TRegistryLoader::GetResourceLoader("image"), nullptr);
    EXPECT_EQ(TRegistryLoader::GetResourceLoader("nosuchtype"), nullptr);

    // Ids rise in order of creation, and Compare orders loaders by id.
    EXPECT_LT(first->id, second->id);
    EXPECT_EQ(first->Compare(second), -1);
    EXPECT_EQ(second->Compare(first), 1);
}

TEST_F(Registry, DefaultResourcesAreCreatedInLoaderOrderBeforeTheFirstReader) {
    // older is created first and so has the lower id, though it is initialised second and its name
    // sorts last.
    auto* older = new TTestLoader("zzz", 0);
    auto* newer = new TTestLoader("aaa|abc", 0);
    newer->Init();
    older->Init();
    g_defaultsOrder.clear();
    // Clearing the flag makes the next reader's constructor create the defaults again. The
    // constructor sets the flag, so the second reader adds nothing.
    TRegistryLoader::_defaultsCreated = 0;
    new TRegistryLoader();
    // Sorted by id, not by name; a loader under two names is asked once per name.
    EXPECT_EQ(g_defaultsOrder, (std::vector<int32_t>{older->id, newer->id, newer->id}));
    EXPECT_EQ(TRegistryLoader::_defaultsCreated, 1);
    new TRegistryLoader();
    EXPECT_EQ(g_defaultsOrder.size(), 3u);
}

// --- registry files ----------------------------------------------------------------------------

TEST_F(Registry, DataBlocksMergeOrReplaceAndUnusableElementsAreSkipped) {
    // A second argument of 1 forces every resource in the file to load during the call, so the
    // blocks can be checked without draining the queue.
    ASSERT_EQ(Reader()->LoadFromXML("blocks.xml", 1), 1);
    struct Case {
        const char* block;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"SHIP.STATS", "speed", "3"},     // a value attribute
        {"Ship.Stats", "hull", "12"},     // element text, overwritten by the merging block
        {"ship.stats", "shield", "2"},    // the entry's name attribute
        {"ship.stats", "unnamed", "<absent>"},
        {"colors", "blue", "200"},
        {"colors", "red", "<absent>"},    // merge="false" replaced the first block
        {"palette", "green", "128"},      // type written "DATA"; the element names the block
        {"fallback", "small", "<no block>"},  // an empty type is a type of its own, with no loader
    };
    for (const Case& c : cases) EXPECT_EQ(Value(c.block, c.key), c.value) << c.block << "." << c.key;
    EXPECT_TRUE(GetRegistry()->data->Contains("SHIP.STATS"));
    EXPECT_EQ(GetRegistry()->Get("ignored"), nullptr);
    // Three blocks count: SHIP.STATS, COLORS and PALETTE. The ignored element and the block of the
    // empty type add nothing.
    EXPECT_EQ(Text(GetRegistry()->ToString()), "TRegistry: 3 data elements.");

    EXPECT_TRUE(Logged("WRN", "TREGISTRYDATALOADER.LOADFROMXML: Node \"<data>\" contained no or invalid name field. Skipped."));
    // The include of a missing file is logged; the elements after it still load.
    EXPECT_TRUE(Logged("LOAD", "file '" + Text(DataDir()) + "missing.xml' not found or invalid."));
}

TEST_F(Registry, MissingOrInvalidFilesAreLoggedAndGiveZero) {
    // A file that does not exist and one that does not parse give the same result and the same
    // LOAD line.
    for (const char* file : {"nosuch.xml", "broken.xml"}) {
        EXPECT_EQ(Reader()->LoadFromXML(file, 1), 0) << file;
        EXPECT_TRUE(Logged("TREGISTRYLOADER.LOADFROMXML", "file '" + Text(DataDir()) + file + "' not found or invalid."))
            << file;
        TLogger::lastPrintFunction = String();
    }
    EXPECT_EQ(Text(GetRegistry()->ToString()), "TRegistry: 0 data elements.");
}

// A registry file that cannot be read keeps its LOAD line and is also an error: one line in the
// error log (and on the console) names the file and the parser's reason, or "missing".
TEST_F(Registry, UnreadableFilesAreErrorsNamingTheFileAndTheReason) {
    // Creates a folder with a .xml name in the working folder. With an empty base the reader is
    // pointed at a directory, and the reason it reports is 'missing', the same as for an absent
    // file.
    std::filesystem::create_directory("registry_folder.xml");
    const String unreadable = DataDir() + "unreadable/";
    struct Case {
        String base;
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {unreadable, "random_bytes.xml", "unexpected end of the document"},
        {unreadable, "cut_at_half.xml", "Missing close tag </resources> under parent <resources> on line 7."},
        {unreadable, "empty.xml", "empty document"},
        {String(), "registry_folder.xml", "missing"},
        {DataDir(), "nosuch.xml", "missing"},
    };
    for (const Case& c : cases) {
        const std::string uri = Text(c.base) + c.file;
        SCOPED_TRACE(uri);
        // Counts are taken before each load, so each case is checked for exactly one new error
        // line and two new application log lines.
        const int32_t errors = AppErrorLog->Strings->Count();
        const int32_t lines = AppLog->Strings->Count();
        EXPECT_EQ((new TRegistryLoader())->SetBaseURI(c.base)->LoadFromXML(c.file, 1), 0);

        ASSERT_EQ(AppErrorLog->Strings->Count(), errors + 1);
        const std::string error = Text(String::FromObject(AppErrorLog->Strings->Last()));
        const std::string expected =
            "ERR      | TREGISTRYLOADER.LOADFROMXML: registry file '" + uri + "' cannot be read: " + c.reason;
        // The check uses find rather than equality, since the stored line may hold more than the
        // checked text around it.
        EXPECT_NE(error.find(expected), std::string::npos) << error;
        EXPECT_TRUE(Logged("ERR", expected));
        // The application log holds the LOAD line and then the same error line.
        ASSERT_EQ(AppLog->Strings->Count(), lines + 2);
        const std::string load = Text(String::FromObject(AppLog->Strings->ValueAtIndex(lines)));
        EXPECT_NE(load.find("LOAD     | "), std::string::npos) << load;
        EXPECT_NE(load.find("file '" + uri + "' not found or invalid."), std::string::npos) << load;
        EXPECT_EQ(Text(String::FromObject(AppLog->Strings->Last())), error);
    }
    // Removing the folder keeps it from remaining in the working folder after the test.
    std::filesystem::remove("registry_folder.xml");
}

TEST_F(Registry, DirectLoadGroupsLoadAtOnceAndTheRestWaitsForTheThread) {
    TRegistryUnloadedResourceCollection* queue = TRegistryUnloadedResourceCollection::GetInstance();
    ASSERT_EQ(queue->GetUnloadedCount(), 0);
    // With 0 nothing is forced. Blocks in direct-load groups load during the call, and the other
    // two are queued.
    ASSERT_EQ(Reader()->LoadFromXML("groups.xml", 0), 1);
    EXPECT_EQ(Value("now", "a"), "1");
    EXPECT_EQ(Value("nested.now", "a"), "2");  // inherited from the enclosing group
    EXPECT_EQ(Value("nested.later", "a"), "<no block>");
    EXPECT_EQ(Value("later", "a"), "<no block>");
    EXPECT_EQ(queue->GetUnloadedCount(), 2);
    // Draining lets the loader thread finish, after which the queued blocks hold their values.
    ASSERT_TRUE(DrainQueue());
    EXPECT_EQ(Value("nested.later", "a"), "3");
    EXPECT_EQ(Value("later", "a"), "4");
}

TEST_F(Registry, IncludedFilesDeferTheirResourcesUnlessForcedToWait) {
    ASSERT_EQ(Reader()->LoadFromXML("include_top.xml", 0), 1);
    EXPECT_EQ(Value("top", "a"), "1");
    EXPECT_EQ(Value("child.direct", "a"), "1");
    EXPECT_EQ(Value("child.deferred", "a"), "<no block>");  // the include is read without forcing
    // The queue is drained before Init, so the deferred block loads now rather than later into the
    // emptied registry.
    ASSERT_TRUE(DrainQueue());

    GetRegistry()->Init();
    ASSERT_EQ(Reader()->LoadFromXML("include_top.xml", 1), 1);
    // Forcing with 1 reaches into the included file too, so its deferred block also loads during
    // the call.
    for (const char* block : {"top", "child.direct", "child.deferred"}) EXPECT_EQ(Value(block, "a"), "1") << block;
}

TEST_F(Registry, GroupsNestedDeeperThanTheStackCanTakeAreSkippedAndTheRestLoads) {
    // A block at the top, one in the 50th group and one in the 200,000th.
    std::string text = "<r><data name=\"top\"><k value=\"1\"/></data>";
    // The test expects a block in a group at depth 50 to load and one at depth 200,000 to be
    // skipped.
    for (int32_t depth = 1; depth <= 200000; ++depth) {
        text += "<resources>";
        if (depth == 50) text += "<data name=\"shallow\"><k value=\"2\"/></data>";
    }
    text += "<data name=\"deepest\"><k value=\"3\"/></data>";
    for (int32_t depth = 1; depth <= 200000; ++depth) text += "</resources>";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is read. The file goes to the working folder and is read with no base.
    std::ofstream("deep_groups.xml", std::ios::binary) << text << "</r>";

    EXPECT_EQ((new TRegistryLoader())->LoadFromXML("deep_groups.xml", 1), 1);
    EXPECT_EQ(Value("top", "k"), "1");
    EXPECT_EQ(Value("shallow", "k"), "2");
    EXPECT_EQ(Value("deepest", "k"), "<no block>");
    // The file still gives 1, and the skipped depth is reported as a load error instead of failing
    // the read.
    EXPECT_TRUE(Logged("LOAD ERR", "file 'deep_groups.xml' nests its groups too deeply. The deepest are skipped."));
}

TEST_F(Registry, IncludeCyclesAreSkippedAndTheRestLoads) {
    // cycle_a is reached again through the includes and that read is skipped, yet both blocks
    // load.
    ASSERT_EQ(Reader()->LoadFromXML("cycle_a.xml", 1), 1);
    EXPECT_EQ(Value("cycle.a", "a"), "1");
    EXPECT_EQ(Value("cycle.b", "b"), "1");
    EXPECT_TRUE(Logged("LOAD", "file '" + Text(DataDir()) + "cycle_a.xml' is already being read (include cycle). Skipped."));
    // Once the file is read it may be read again.
    GetRegistry()->Init();
    // Starting from cycle_b succeeds and still brings in cycle.a. This shows the mark set while
    // cycle_a was being read was cleared when that read finished.
    EXPECT_EQ(Reader()->LoadFromXML("cycle_b.xml", 1), 1);
    EXPECT_EQ(Value("cycle.a", "a"), "1");
}

TEST_F(Registry, ElementsReachTheLoaderOfTheirTypeInAnyCase) {
    auto* sprites = new TTestLoader("sprite", 0);
    sprites->Init();
    // The root's children are read as elements. The element name is the type unless a type
    // attribute gives it, one element has no name, and one type has no loader.
    TXmlHelper* xml = TXmlHelper::CreateFromString(
        "<r><sprite name='ship'/><thing type='SPRITE' name='planet'/><sprite/>"
        "<resources directload='1'><Sprite name='now'/></resources><unknown name='x'/></r>");
    TRegistryLoader* reader = Reader();
    g_events.clear();
    // The listener is removed right after the call, so events from later reads don't reach
    // g_events.
    TLink* link = EventManager->registerListenerFunction("RegistryLoader.onLoadResourceFromXML", &RecordEvent);
    // 'memory' is the source text the reader writes into each configuration as _xmlSource, and 0
    // forces nothing.
    reader->LoadResourcesFromXML(xml->GetRootNode(), "memory", 0);
    EventManager->unregisterListenerByLink(link);

    auto* now = GetDataFromRegistry("NOW");
    ASSERT_NE(now, nullptr);
    // The group's direct loading takes effect during the call, and the type is passed on as
    // written, 'Sprite'.
    EXPECT_EQ(Text(now->GetString("loadedAs")), "Sprite");
    EXPECT_EQ(Text(now->GetString("_xmlSource")), "memory");
    EXPECT_EQ(GetRegistry()->Get("ship"), nullptr);
    TRegistryUnloadedResourceCollection* queue = TRegistryUnloadedResourceCollection::GetInstance();
    // Three entries are queued: ship, planet and the element without a name. The unknown type adds
    // no entry.
    ASSERT_EQ(queue->GetUnloadedCount(), 3);
    auto* unnamed = Cast<TRegistryUnloadedResource>(queue->unloadedResources->Last());
    EXPECT_EQ(Text(unnamed->name), "unnamed test resource");
    EXPECT_EQ(Text(unnamed->resourceName), "sprite");
    // Every element raises the event, groups (after their children) and unknown types too.
    EXPECT_EQ(g_events, (std::vector<std::string>{"sprite->SPRITE", "SPRITE->SPRITE", "sprite->SPRITE",
                                                  "Sprite->SPRITE", "resources->RESOURCES", "unknown->UNKNOWN"}));

    ASSERT_TRUE(DrainQueue());
    EXPECT_EQ(Text(GetDataFromRegistry("ship")->GetString("loadedAs")), "sprite");
    EXPECT_EQ(Text(GetDataFromRegistry("planet")->GetString("loadedAs")), "sprite");
    EXPECT_EQ(GetRegistry()->Get("x"), nullptr);
    xml->Free();
}

TEST_F(Registry, FailedImmediateLoadsGetOneMoreTryOnTheThread) {
    // The loader loads directly but fails its first attempt. LoadSingleResourceFromXML is given a
    // source name and extra data to merge into the configuration.
    auto* sprites = new TTestLoader("sprite", 1);
    sprites->Init();
    sprites->failuresLeft = 1;
    TXmlHelper* xml = TXmlHelper::CreateFromString("<r><sprite name='retry'/></r>");
    TRegistryLoader* reader = Reader();
    reader->LoadSingleResourceFromXML(xml->GetRootNode()->FirstChild(), "origin.xml", 0,
                                      (new TData())->AddString("owner", "hud"));
    // One attempt ran during the call; it failed and stored nothing, and the element waits for a
    // second attempt on the loader thread.
    EXPECT_EQ(sprites->loads.load(), 1);
    EXPECT_EQ(GetRegistry()->Get("retry"), nullptr);
    ASSERT_TRUE(DrainQueue());
    EXPECT_EQ(sprites->loads.load(), 2);
    TData* config = GetDataFromRegistry("retry");
    ASSERT_NE(config, nullptr);
    // The retried configuration still carries its source and the extra data passed in.
    EXPECT_EQ(Text(config->GetString("_xmlSource")), "origin.xml");
    EXPECT_EQ(Text(config->GetString("owner")), "hud");
    xml->Free();
}

TEST_F(Registry, FinishedFilesAnnounceTheirUri) {
    g_events.clear();
    TLink* link = EventManager->registerListenerFunction("RegistryLoader.onLoadXmlFromFinished", [](TEventBase* e) {
        g_events.push_back(Text(e->GetData()->GetString("uri")));
        return int32_t(0);
    });
    // include_top.xml is read with forcing, and the missing file is read only to show that it
    // raises no event.
    Reader()->LoadFromXML("include_top.xml", 1);
    Reader()->LoadFromXML("nosuch.xml", 1);
    EventManager->unregisterListenerByLink(link);
    // The included file finishes first; a missing file announces nothing.
    EXPECT_EQ(g_events, (std::vector<std::string>{Text(DataDir()) + "include_child.xml", Text(DataDir()) + "include_top.xml"}));
}

}  // namespace
