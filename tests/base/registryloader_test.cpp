// The resource loading thread: a queue with a resource that cannot load, resources queued while the
// thread runs, the retry pass of failed resources, and completion that waits for the last resource
// (also across an include, many times over).
#include "framework/base/registryloader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/base/data.h"
#include "framework/base/registry.h"
#include "framework/base/xmlhelper.h"
#include "framework/platform/clock.h"
#include "tests/collector_root_support.h"

namespace {

std::string Text(const String& s) { return s.ToUTF8(); }

std::vector<std::string> Texts(TList* list) {
    std::vector<std::string> out;
    for (Object* o : *list) out.push_back(Text(String::FromObject(o)));
    return out;
}

// A resource for the "data" loader: a block with one entry.
TRegistryUnloadedResource* DataResource(const char* name, const char* type = "data") {
    TData* config = (new TData())->AddString("name", name)->AddNumber("merge", 1)->Add(
        "values", (new TData())->AddString("loaded", "yes"));
    return (new TRegistryUnloadedResource())->Init(name, type, config);
}

// What the probe loader saw and is told, guarded by g_probeLock.
std::mutex g_probeLock;
std::vector<std::thread::id> g_loadThreads;  // the thread of every load
std::vector<std::string> g_failing;          // names whose loads fail

// A loader that records the thread of every load, can hold a load until it is let go and fails
// the names it is told to.
class TProbeLoader : public TRegistryBaseLoader {
public:
    std::atomic<bool> holding{false};  // hold the next load
    std::atomic<bool> held{false};     // a load is waiting to be let go

    int32_t Init() override {
        name = "Probe";
        resourceNames = "probe";
        if (!registered) Register();
        return 1;
    }
    TData* GetConfigFromXML(TRegistryLoader*, TXmlNode*) override { return new TData(); }
    String GetNameFromConfig(TData*) override { return String(); }
    Object* LoadFromConfig(TData* config, const String&) override {
        std::string name = Text(config->GetString("name"));
        {
            std::lock_guard<std::mutex> guard(g_probeLock);
            g_loadThreads.push_back(std::this_thread::get_id());
            for (const std::string& f : g_failing)
                if (f == name) return nullptr;
        }
        if (holding.exchange(false)) {
            held = true;
            for (int i = 0; i < 10000 && held; ++i) Delay(1);
        }
        GetRegistry()->Set(config->GetString("name"), config);
        return config;
    }
    static void Fail(std::vector<std::string> names) {
        std::lock_guard<std::mutex> guard(g_probeLock);
        g_failing = std::move(names);
    }
};

TRegistryUnloadedResource* ProbeResource(const char* name) {
    return (new TRegistryUnloadedResource())->Init(name, "PROBE", (new TData())->AddString("name", name));
}

// Each test works on a collection of its own, with a probe loader registered and the registry empty.
class LoadingThread : public RootedFixture {
protected:
    void SetUp() override {
        GetRegistry()->Init();
        _loaders = TRegistryLoader::resourceLoaders->Copy();
        probe = new TProbeLoader();
        probe->Init();
        TProbeLoader::Fail({});
        g_loadThreads.clear();
        queue = new TRegistryUnloadedResourceCollection();
    }
    void TearDown() override {
        TRegistryLoader::resourceLoaders = _loaders;
        GetRegistry()->Init();
    }
    // Polls Update until it reports the set loaded; false when that takes more than ten seconds.
    bool Drain() {
        int32_t start = MilliSecs();
        while (!queue->Update()) {
            if (MilliSecs() - start > 10000) return false;
            std::this_thread::yield();
        }
        return true;
    }

    TProbeLoader* probe = nullptr;
    TRegistryUnloadedResourceCollection* queue = nullptr;
    TStringMap* _loaders = nullptr;
};

TEST_F(LoadingThread, NothingQueuedIsFinishedAtOnceWithoutAThread) {
    EXPECT_EQ(queue->FinishedLoading(), 1);
    EXPECT_EQ(queue->Update(), 1);
    EXPECT_EQ(queue->_loaderThread, nullptr);
    EXPECT_EQ(queue->LoadNext(), 1);
}

TEST_F(LoadingThread, MixedQueueLoadsTheGoodOnesAndLogsTheFailure) {
    TRegistryUnloadedResource* unknown = DataResource("second", "nosuchtype");
    queue->Add(DataResource("first"));
    queue->Add(unknown);
    queue->Add(DataResource("third"));
    EXPECT_EQ(queue->toLoadCount.load(), 3);
    EXPECT_EQ(queue->FinishedLoading(), 0);
    ASSERT_TRUE(Drain());
    EXPECT_EQ(Texts(queue->loadedLog), (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(Texts(queue->failedLog), (std::vector<std::string>{"second"}));
    EXPECT_EQ(queue->loadedCount.load(), 2);
    EXPECT_EQ(queue->GetFailedCount(), 1);
    EXPECT_EQ(queue->GetUnloadedCount(), 0);
    EXPECT_EQ(unknown->loadAttempts, 1);
    EXPECT_EQ(Text(unknown->resourceName), "nosuchtype");
    EXPECT_NE(GetDataFromRegistry("FIRST"), nullptr);
    EXPECT_NE(GetDataFromRegistry("third"), nullptr);
    // The thread has ended and was joined; a finished set stays finished.
    ASSERT_NE(queue->_loaderThread, nullptr);
    EXPECT_FALSE(queue->_loaderThread->Running());
    EXPECT_EQ(queue->Update(), 1);
}

TEST_F(LoadingThread, ResourcesQueuedWhileTheThreadRunsAreLoadedByItInOrder) {
    probe->holding = true;
    queue->Add(ProbeResource("a"));
    EXPECT_EQ(queue->Update(), 0);
    TThread* thread = queue->_loaderThread;
    for (int i = 0; i < 10000 && !probe->held; ++i) Delay(1);
    ASSERT_TRUE(probe->held);
    queue->Add(ProbeResource("b"));
    queue->Add(ProbeResource("c"));
    EXPECT_EQ(queue->Update(), 0);
    probe->held = false;
    ASSERT_TRUE(Drain());
    EXPECT_EQ(queue->_loaderThread, thread);
    EXPECT_EQ(Texts(queue->loadedLog), (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_EQ(g_loadThreads.size(), 3u);
    EXPECT_NE(g_loadThreads[0], std::this_thread::get_id());
    EXPECT_EQ(g_loadThreads[1], g_loadThreads[0]);
    EXPECT_EQ(g_loadThreads[2], g_loadThreads[0]);

    // A later set starts a new thread.
    queue->Add(ProbeResource("d"));
    ASSERT_TRUE(Drain());
    EXPECT_NE(queue->_loaderThread, thread);
    EXPECT_EQ(Texts(queue->loadedLog).back(), "d");
}

TEST_F(LoadingThread, RetryPassQueuesTheFailedOnesOnceAndThenCountsAsFinished) {
    TRegistryUnloadedResource* x = ProbeResource("x");
    TRegistryUnloadedResource* y = ProbeResource("y");
    probe->Fail({"x", "y"});
    queue->Add(x);
    queue->Add(y);
    EXPECT_EQ(queue->LoadNext(), 0);
    EXPECT_EQ(queue->LoadNext(), 0);
    EXPECT_EQ(queue->GetFailedCount(), 2);
    EXPECT_EQ(queue->FinishedLoading(), 1);  // failures alone do not hold completion back

    // With an empty queue the failed ones become the queue and the first is tried.
    probe->Fail({"y"});
    EXPECT_EQ(queue->LoadNext(), 1);
    EXPECT_EQ(queue->GetUnloadedCount(), 1);
    EXPECT_EQ(queue->GetFailedCount(), 0);
    EXPECT_EQ(queue->failedResourceLoaded.load(), 1);
    EXPECT_EQ(queue->FinishedLoading(), 0);
    EXPECT_EQ(queue->LoadNext(), 0);          // y fails again
    EXPECT_EQ(queue->FinishedLoading(), 0);   // a retried one loaded in this pass
    // No second pass: the pass is over and the set counts as finished.
    EXPECT_EQ(queue->LoadNext(), 1);
    EXPECT_EQ(queue->failedResourceLoaded.load(), 0);
    EXPECT_EQ(queue->FinishedLoading(), 1);
    EXPECT_EQ(Texts(queue->loadedLog), (std::vector<std::string>{"x"}));
    EXPECT_EQ(Texts(queue->failedLog), (std::vector<std::string>{"x", "y", "y"}));
    EXPECT_EQ(x->loadAttempts, 1);
    EXPECT_EQ(y->loadAttempts, 2);
}

TEST_F(LoadingThread, ThreadDoesNotRunOnAfterARetryPassInWhichEverythingLoaded) {
    probe->Fail({"x"});
    queue->Add(ProbeResource("x"));
    EXPECT_EQ(queue->LoadNext(), 0);
    probe->Fail({});
    EXPECT_EQ(queue->LoadNext(), 1);  // the retry pass loads x
    EXPECT_EQ(queue->GetUnloadedCount() + queue->GetFailedCount(), 0);
    EXPECT_EQ(queue->FinishedLoading(), 0);
    ASSERT_TRUE(Drain());
    EXPECT_EQ(queue->failedResourceLoaded.load(), 0);
}

// The top file includes one of many data blocks; the blocks are loaded on the thread, and a forced
// load must not return before the last of them is stored.
TEST(LoadingThreadCompletion, ForcedLoadReturnsOnlyWhenEveryIncludedBlockIsStored) {
    constexpr int kBlocks = 200;
    std::filesystem::path dir = std::filesystem::current_path() / "registry-completion";
    std::filesystem::create_directories(dir);
    {
        std::ofstream blocks(dir / "blocks.xml");
        blocks << "<resources>\n";
        for (int i = 0; i < kBlocks; ++i) {
            blocks << "  <data name=\"block" << i << "\"><n>" << i << "</n>";
            // The last block takes a while to build, which widens the time in which it is taken
            // from the queue but not yet stored.
            if (i == kBlocks - 1)
                for (int k = 0; k < 3000; ++k) blocks << "<e" << k << ">" << k << "</e" << k << ">";
            blocks << "</data>\n";
        }
        blocks << "</resources>\n";
        std::ofstream top(dir / "top.xml");
        top << "<resources><file url=\"blocks.xml\"/></resources>\n";
    }
    const String base = String(dir.string()) + "/";
    for (int round = 0; round < 50; ++round) {
        GetRegistry()->Init();
        ASSERT_EQ((new TRegistryLoader())->SetBaseURI(base)->LoadFromXML("top.xml", 1), 1);
        int missing = 0;
        // The last blocks first: they are the ones still being stored when completion comes early.
        for (int i = kBlocks - 1; i >= 0; --i) {
            TData* block = GetDataFromRegistry("block" + String::FromInt(i));
            if (!block || block->GetInt("n") != i) ++missing;
        }
        ASSERT_EQ(missing, 0) << "round " << round;
    }
    GetRegistry()->Init();
    std::filesystem::remove_all(dir);
}

}  // namespace
