// Pictures decoded on worker threads ahead of need, for the texture cache.
//
// The cache asks for files by key (the asset path it caches them under); two workers decode them with the
// platform's codec, oldest request first, except that an urgent request (a picture a screen is being built with)
// goes before every queued one. take() hands a picture over to the engine thread: at once when it is decoded,
// after waiting when a worker has it in hand, and decoded right there when no worker has started on it, so that a
// run never depends on how fast the workers are; takeIfDone() only ever hands over what is finished. Workers touch
// nothing but the codec and their own queue; the warning for a picture that cannot load is the cache's, on the
// engine thread, when it takes it.
//
// With an executor instead of workers (a platform whose codec works only on the engine thread), every request
// gives the executor one piece of work that decodes the front of the queue when it runs, between frames; a
// picture asked for before its piece ran is decoded by take() on the spot, as no one else would.
#pragma once

#include "engine/background_work.hpp"
#include "engine/platform.hpp"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace eng {

class ImagePreloader {
public:
    // `executor` given: no workers; decoding is handed to it a picture at a time (it must outlive the preloader
    // or stop running its pieces: pieces that run after the preloader is gone do nothing).
    explicit ImagePreloader(ImageCodec& codec, int workers = 2, WorkExecutor* executor = nullptr);
    // Stops the workers after the pictures they are decoding; queued requests are dropped.
    ~ImagePreloader();
    ImagePreloader(const ImagePreloader&) = delete;
    ImagePreloader& operator=(const ImagePreloader&) = delete;

    // Queues `fullPath` under `key`, charged `bytes` (its decoded size) until taken or dropped. A key already
    // queued, in hand or decoded is left as it is, except that `urgent` moves a queued one to the front.
    void request(const std::string& key, const std::string& fullPath, long long bytes, bool urgent = false);
    bool has(const std::string& key);
    bool isDone(const std::string& key);
    // The outcome for `key` (nullopt inside: the file is missing or does not decode), removed from the
    // preloader; nullopt outside when the key was never requested. `decodedHere` (when given) tells whether the
    // picture was decoded on the calling thread because no worker had started on it; with `decodeIfQueued` false,
    // a queued picture is waited for too.
    std::optional<std::optional<Image>> take(const std::string& key, bool* decodedHere = nullptr,
                                             bool decodeIfQueued = true);
    // As take(), but only for a picture a worker has finished; nullopt for anything else, which stays.
    std::optional<std::optional<Image>> takeIfDone(const std::string& key);
    // Keys whose pictures are decoded and waiting, oldest first, at most `limit`.
    std::vector<std::string> decoded(std::size_t limit);
    // Drops the queued requests whose key neither starts with one of `prefixes` nor is in `keys`. Pictures in a
    // worker's hands or already decoded stay: that work is done, and the cache takes them.
    void keepOnly(const std::vector<std::string>& prefixes, const std::set<std::string>& keys);
    // The bytes charged for every request not yet taken or dropped.
    long long bytes();

private:
    enum class State { Queued, Decoding, Done };
    struct Entry {
        std::string fullPath;
        State state = State::Queued;
        std::optional<Image> image;
        std::uint64_t order = 0;
        long long bytes = 0;
    };
    void work();
    // One piece of the executor's: decodes the front of the queue, if any.
    void decodeNext();

    ImageCodec& m_codec;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::deque<std::string> m_queue;
    std::map<std::string, Entry> m_entries;
    std::uint64_t m_nextOrder = 0;
    long long m_bytes = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
    WorkExecutor* m_executor = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true); // false once the preloader is gone
};

} // namespace eng
