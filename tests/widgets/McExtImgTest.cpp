// The picture view: one load at a time, the callback before isLoaded, centring, unloading, and the
// failure outcome that leaves the view ready for another load.
#include "support/TestClient.hpp"

#include "core/McExtImg.hpp"
#include "runtime/BitmapData.hpp"

#include <gtest/gtest.h>

using kvtest::TestClient;

namespace {

struct PictureFixture : ::testing::Test {
    // The setup is built in a lambda because the client takes it at construction. Manual pictures
    // leave each load pending until a test completes or fails it.
    TestClient c{[] {
        kvtest::ClientSetup s;
        s.manualPictures = true;
        s.autoStart = false;
        return s;
    }()};
    Main* m = nullptr;
    void SetUp() override { m = &c.start(); }
    // Counts the requests made so far for one path. The loader's list is not cleared by an unload,
    // so a reload shows up as 2.
    size_t requests(const std::string& path) const {
        size_t n = 0;
        for (const auto& r : c.testPictures.requests()) n += r.path == path;
        return n;
    }
};

}  // namespace

TEST_F(PictureFixture, LoadsOnceCallsBackBeforeIsLoadedAndReloadsAfterUnload) {
    int calls = 0;
    bool loadedAtCallback = true;
    // Declared before it is created because the callback reads it by reference. The callback runs
    // only when the load completes, and by then the pointer is set.
    std::shared_ptr<McExtImg> img;
    img = std::make_shared<McExtImg>(*m, [&] {
        ++calls;
        loadedAtCallback = img->isLoaded;
    });
    img->imgLoad("content/bg.rys");
    // The first load is still pending, so this call makes no new request.
    img->imgLoad("content/bg.rys");
    EXPECT_EQ(requests("content/bg.rys"), 1u);
    EXPECT_TRUE(img->isLoading());
    ASSERT_TRUE(c.testPictures.complete("content/bg.rys"));
    EXPECT_EQ(calls, 1);
    // The flag is still false while the callback runs, so code called from there can't rely on
    // isLoaded to know that the picture has arrived.
    EXPECT_FALSE(loadedAtCallback);
    EXPECT_TRUE(img->isLoaded);
    img->imgLoad("content/other.rys");  // a picture is shown: ignored
    EXPECT_EQ(requests("content/other.rys"), 0u);

    // Kept beyond the unload so that the disposal of the pixels can still be checked after the
    // view has let go of its picture.
    rt::BitmapDataPtr data = img->picture()->data();
    img->imgUnload();
    EXPECT_FALSE(img->isLoaded);
    EXPECT_TRUE(data->disposed());
    EXPECT_EQ(img->picture(), nullptr);
    img->imgLoad("content/bg.rys");
    EXPECT_EQ(requests("content/bg.rys"), 2u);
}

TEST_F(PictureFixture, CentredPictureSitsAroundTheOrigin) {
    auto img = std::make_shared<McExtImg>(*m);
    img->imgLoad("content/x.rys", true);
    ASSERT_TRUE(c.testPictures.complete("content/x.rys", rt::BitmapData::create(301, 200)));
    auto* holder = img->getChildByName("holder");
    ASSERT_NE(holder, nullptr);
    // Half of 301 is 150.5 and the offset is the whole number -150, which keeps the picture on
    // whole pixels.
    EXPECT_DOUBLE_EQ(holder->x(), -150);
    EXPECT_DOUBLE_EQ(holder->y(), -100);
    // The view must be emptied first, since a load is ignored while a picture is shown. Centring
    // belongs to a single load: the next one, without the argument, sits at 0.
    img->imgUnload();
    img->imgLoad("content/x.rys");
    ASSERT_TRUE(c.testPictures.complete("content/x.rys", rt::BitmapData::create(301, 200)));
    EXPECT_DOUBLE_EQ(img->getChildByName("holder")->x(), 0);
}

TEST_F(PictureFixture, AFailedLoadReportsAndAllowsAnotherLoad) {
    int loaded = 0;
    std::string why;
    auto img = std::make_shared<McExtImg>(*m, [&] { ++loaded; });
    // Failure has its own callback. The one given to the constructor runs for a success only, so
    // loaded ends at 1 after one failure and one success.
    img->setOnFailed([&](const std::string& r) { why = r; });
    img->imgLoad("content/missing.rys");
    ASSERT_TRUE(c.testPictures.fail("content/missing.rys", "file not found"));
    EXPECT_EQ(why, "file not found");
    EXPECT_TRUE(img->isFailed());
    EXPECT_FALSE(img->isLoading());
    EXPECT_FALSE(img->isLoaded);
    img->imgUnload();  // nothing shown: nothing to do
    img->imgLoad("content/missing.rys");
    // A failure ends the loading state, so the same path may be asked for again without an unload
    // in between.
    EXPECT_EQ(requests("content/missing.rys"), 2u);
    ASSERT_TRUE(c.testPictures.complete("content/missing.rys"));
    EXPECT_EQ(loaded, 1);
    EXPECT_FALSE(img->isFailed());
}

TEST_F(PictureFixture, OnlyHttpAddressesReachTheLoaderAsRemotePictures) {
    struct Row { const char* path; bool requested; };
    const Row rows[] = {
        {"https://avatars.example/p.png", true},
        {"http://127.0.0.1/p.png", true},
        {"file:///etc/passwd", false},
        {"ftp://host/p.png", false},
        {"", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        // Each row gets a new view, so an accepted load still pending can't block the next
        // address.
        auto img = std::make_shared<McExtImg>(*m);
        bool failed = false;
        img->setOnFailed([&](const std::string&) { failed = true; });
        img->imgLoad(r.path);
        EXPECT_EQ(requests(r.path) == 1, r.requested);
        // A refused address, the empty one included, is reported during imgLoad itself; the test
        // settles nothing. An accepted one stays pending, so it reports no failure yet.
        EXPECT_EQ(failed, !r.requested);
    }
}
