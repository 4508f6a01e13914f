/*
 * Checks how a download request turns an address into a file name and paths, and how a local-only
 * request ends once the global queue has run it. The first two tests look at a request on its own.
 * The others go through RunToEnd, which hooks counters to the callbacks, queues the request and
 * steps a fixed number of frames, after which the test reads the outcome from the request. Setting
 * the address comes first, because it fills in the paths the tests then write their copies to.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/data/FileHelper.h"
#include "platform/Runtime.h"
#include "platform/assets/SceneManager.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "services/DownloadRequest.h"
#include "services/GlobalDownloadQueue.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::Files;
using Platform::LogLevel;
using Platform::Paths;
using Status = DownloadRequest::DownloadStatus;
using Testing::RT;

namespace {

TEST(DownloadRequest, NamesItsCopiesAfterTheAddress) {
    struct Case {
        const char* url;
        const char* requestUrl;
        const char* fileName;
    } cases[] = {
        {"a://b/c.d?e=f&g", "a://b/c.d?e=f&g", "a_b_c_d_e_f_g"},
        {"https://cdn/x/Yard.quorin3d", "https://cdn/x/Yard.assetbundle", "https_cdn_x_Yard_assetbundle"},
        {"file:///srv/a.b.quorin3d.quorin3d", "file:///srv/a.b.assetbundle.assetbundle",
         "file__srv_a_b_assetbundle_assetbundle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        DownloadRequest_LocalOnly r;
        r.requestUrl(c.url);
        EXPECT_EQ(r.requestUrl(), c.requestUrl);
        EXPECT_EQ(r.fileName, c.fileName);
        EXPECT_EQ(r.localFilePath, Paths::PersistentDataPath() + "/" + c.fileName);
        EXPECT_EQ(r.streamingFilePath, Paths::StreamingAssetsPath() + "/" + c.fileName);
        EXPECT_EQ(r._pPersistantHeaderInfoFilePath(), r.localFilePath + "_headerInfo.txt");
        EXPECT_EQ(r._pStreamingHeaderInfoFilePath(), r.streamingFilePath + "_headerInfo.txt");
    }

    // The hook may rewrite the address before the names are made; the swap still follows.
    DownloadRequest r;
    // The hook gets the address by reference, so what it appends is seen by the later steps:
    // "host/Yard" becomes "host/Yard.quorin3d" and then "host/Yard.assetbundle".
    r._pOnParseUrl.Add([](std::string& url) { url += ".quorin3d"; });
    r.requestUrl("host/Yard");
    EXPECT_EQ(r.requestUrl(), "host/Yard.assetbundle");
    EXPECT_EQ(r.fileName, "host_Yard_assetbundle");
    // A new data path moves localFilePath at once, without setting the address again, and its
    // trailing slash is not doubled.
    r.dataPath("/elsewhere/");
    EXPECT_EQ(r.localFilePath, "/elsewhere/host_Yard_assetbundle");
}

TEST(DownloadRequest, LocalOnlyFlagsAndAssetTypeLog) {
    DownloadRequest_LocalOnly r;
    EXPECT_FALSE(r.doRemoteDownload);
    EXPECT_TRUE(r.doLocalDownload);
    EXPECT_TRUE(r.doLocalHeaderInfo);
    EXPECT_FALSE(r.doCacheDownload);
    EXPECT_FALSE(r.doCacheHeaderInfo);
    EXPECT_EQ(r.maxAttempts, 3);
    EXPECT_EQ(r._pCurrentStatus(), Status::NOT_DOWNLOADING);
    Testing::LogCapture cap;
    r.SetAssetType(DownloadRequest::EDownloadAssetType::ASSET_BUNDLE);
    EXPECT_TRUE(cap.HasExact(LogLevel::Info, "[DownloadRequest] Asset type expected: ASSET_BUNDLE"));
    EXPECT_EQ(r._pAssetTypeExpected(), DownloadRequest::EDownloadAssetType::ASSET_BUNDLE);
}

// A request run through the global queue until it ends.
struct Outcome {
    // A finished request adds one to results whichever way it ends, and one to either successes or
    // failures.
    int successes = 0, failures = 0, results = 0;
};
// The callbacks hold the counters through a shared pointer, so they stay valid for as long as the
// request keeps the callbacks, even after this returns. The caller gets a copy of the counts as
// they stand after the last step.
Outcome RunToEnd(const std::shared_ptr<DownloadRequest>& r) {
    auto out = std::make_shared<Outcome>();
    r->onSuccessCallBack.Add([out](DownloadRequest*) { ++out->successes; });
    r->onFailCallback.Add([out](DownloadRequest*) { ++out->failures; });
    r->_pOnResult().Add([out] { ++out->results; });
    // The callbacks must be attached before this call. ASSERT cannot be used here because the
    // function returns a value, so a refused request is reported but the steps still run.
    EXPECT_GE(GlobalDownloadQueue::_pInstance()->Download(r), 0);
    // The count is fixed, 30 steps of 0.016 or 0.48 in all, and nothing checks for the end. A
    // request that needed longer would be read while still running.
    for (int i = 0; i < 30; ++i) RT().Step(0.016);
    return *out;
}

TEST(DownloadRequest, NoCopyFailsWithTheFailureCallback) {
    auto r = std::make_shared<DownloadRequest_LocalOnly>();
    r->requestUrl(FileHelper::AddLocalFileUrlScheme(Paths::PersistentDataPath() + "/Android/Yard.assetbundle"));
    r->SetAssetType(DownloadRequest::EDownloadAssetType::ASSET_BUNDLE);
    // The file the address names is never read: only copies under the cache name count.
    ASSERT_TRUE(Files::CreateDirectory(Paths::PersistentDataPath() + "/Android"));
    ASSERT_TRUE(Files::WriteAllText(Paths::PersistentDataPath() + "/Android/Yard.assetbundle", "{}"));
    const Outcome o = RunToEnd(r);
    EXPECT_EQ(r->_pCurrentStatus(), Status::FAILED);
    EXPECT_EQ(o.failures, 1);
    EXPECT_EQ(o.successes, 0);
    EXPECT_EQ(o.results, 1);
    EXPECT_EQ(r->_pAssetBundle(), nullptr);
    // Failure may come only after the packaged location was tried as well.
    EXPECT_TRUE(r->hasTriedStreamingAssets);
    // The carrier is gone with the request's end.
    EXPECT_EQ(RT().FindObjectByName("Download [" + r->fileName + "]"), nullptr);
}

TEST(DownloadRequest, ReadsThePersistentCopyElseThePackagedOne) {
    const std::string assets = Paths::MakeTempDirectory("download-assets-");
    // Must come before requestUrl, since streamingFilePath is made from the assets path in force
    // when the address is set.
    Paths::SetAssetsPath(assets);
    ASSERT_TRUE(Files::CreateDirectory(Paths::StreamingAssetsPath()));

    auto packaged = std::make_shared<DownloadRequest_LocalOnly>();
    packaged->requestUrl("https://host/notes.txt");
    ASSERT_TRUE(Files::WriteAllText(packaged->streamingFilePath, "packaged"));
    // Has to run before the persistent copy is written. Both requests use the same address and so
    // the same file name, and a saved copy would be read in place of this one.
    Outcome o = RunToEnd(packaged);
    EXPECT_EQ(packaged->_pCurrentStatus(), Status::SUCCEEDED);
    EXPECT_EQ(packaged->_pDownloadLocation(), DownloadRequest::DownloadLocation::LOCAL_STREAMING);
    EXPECT_EQ(packaged->_pResponseString(), "packaged");
    EXPECT_EQ(o.successes, 1);
    EXPECT_EQ(o.results, 1);

    auto persistent = std::make_shared<DownloadRequest_LocalOnly>();
    persistent->requestUrl("https://host/notes.txt");
    ASSERT_TRUE(Files::WriteAllText(persistent->localFilePath, "saved"));
    // The packaged file is still there, so reading "saved" proves that the persistent copy wins.
    o = RunToEnd(persistent);
    EXPECT_EQ(persistent->_pCurrentStatus(), Status::SUCCEEDED);
    EXPECT_EQ(persistent->_pDownloadLocation(), DownloadRequest::DownloadLocation::LOCAL_PERSISTANT);
    EXPECT_EQ(persistent->_pResponseString(), "saved");
    Files::DeleteDirectory(assets, true);
}

TEST(DownloadRequest, ABundleUnderTheCacheNameOpensAsASceneBundle) {
    auto r = std::make_shared<DownloadRequest_LocalOnly>();
    r->requestUrl("file:///somewhere/Yard.quorin3d");
    r->SetAssetType(DownloadRequest::EDownloadAssetType::ASSET_BUNDLE);
    // The path already carries the swapped extension: the name is
    // "file__somewhere_Yard_assetbundle".
    ASSERT_TRUE(Files::WriteAllText(
        r->localFilePath,
        R"({"format":"bundle","version":1,"scenes":[{"format":"scene","version":1,"name":"Yard","objects":[]}]})"));
    const Outcome o = RunToEnd(r);
    EXPECT_EQ(r->_pCurrentStatus(), Status::SUCCEEDED);
    // ASSERT stops the test here, as the next line dereferences the pointer.
    ASSERT_NE(r->_pAssetBundle(), nullptr);
    EXPECT_TRUE(r->_pAssetBundle()->HasScene("Yard"));
    EXPECT_EQ(o.successes, 1);

    // A file that is not a bundle fails the request.
    auto broken = std::make_shared<DownloadRequest_LocalOnly>();
    broken->requestUrl("file:///somewhere/Broken.quorin3d");
    broken->SetAssetType(DownloadRequest::EDownloadAssetType::ASSET_BUNDLE);
    // The copy exists under the right name, so only its content can make the request fail.
    ASSERT_TRUE(Files::WriteAllText(broken->localFilePath, "not json"));
    Testing::LogCapture cap;
    const Outcome b = RunToEnd(broken);
    EXPECT_EQ(broken->_pCurrentStatus(), Status::FAILED);
    EXPECT_EQ(b.failures, 1);
}

}  // namespace
