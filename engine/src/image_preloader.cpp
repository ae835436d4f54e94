/*
 * Decodes picture files ahead of use and hands each result over once. A request adds an entry to
 * m_entries and its key to m_queue; a worker thread or an executor piece moves the entry from
 * Queued through Decoding to Done, and take() or takeIfDone() removes it, take() decoding a still
 * queued picture itself if allowed. m_mutex guards the map, the queue, the byte total and the stop
 * flag, and is released around each decode so that other calls need not wait for it. A Queued
 * entry has its key in m_queue exactly once, and m_bytes is the sum of the charges of the entries
 * in the map; code that adds or removes entries must keep both true.
 */
#include "image_preloader_internal.hpp"

#include <algorithm>

namespace eng {

ImagePreloader::ImagePreloader(ImageCodec& codec, int workers, WorkExecutor* executor)
    : m_codec(codec), m_executor(executor) {
    // With an executor m_workers stays empty, which take() reads as a sign to decode queued
    // pictures itself.
    for (int i = 0; i < (executor ? 0 : workers); ++i) {
        m_workers.emplace_back([this] { work(); });
    }
}

ImagePreloader::~ImagePreloader() {
    *m_alive = false;
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock, so that a worker between testing its condition and falling asleep
        // cannot miss the wake-up.
        m_stopping = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    // Joining waits out decodes in progress, so the codec and the members the workers use must
    // still exist here.
    for (std::thread& worker : m_workers) {
        worker.join();
    }
}

void ImagePreloader::request(const std::string& key, const std::string& fullPath, long long bytes, bool urgent) {
    {
        std::lock_guard lock(m_mutex);
        if (const auto found = m_entries.find(key); found != m_entries.end()) {
            // A known key is not charged again and keeps its order number; one already being
            // decoded or done has nothing to gain from moving.
            if (urgent && found->second.state == State::Queued) {
                m_queue.erase(std::remove(m_queue.begin(), m_queue.end(), key), m_queue.end());
                m_queue.push_front(key);
            }
            return;
        }
        // The order number follows the requests, not the queue, so decoded() lists by age even
        // when urgent requests were decoded first.
        m_entries.emplace(key, Entry{fullPath, State::Queued, std::nullopt, m_nextOrder++, bytes});
        m_bytes += bytes;
        if (urgent) {
            // The latest urgent request goes first: urgent A, then urgent B, are decoded as B, A.
            m_queue.push_front(key);
        } else {
            m_queue.push_back(key);
        }
    }
    if (m_executor) {
        // A piece is not tied to its request: after A and then an urgent B, the first piece
        // decodes B and the second A. It holds its own share of the flag, which can therefore be
        // read when `this` is gone.
        m_executor->start(
            [this, alive = m_alive] {
                if (*alive) {
                    decodeNext();
                }
            },
            {});
        return;
    }
    m_wake.notify_one();
}

bool ImagePreloader::has(const std::string& key) {
    std::lock_guard lock(m_mutex);
    return m_entries.count(key) != 0;
}

bool ImagePreloader::isDone(const std::string& key) {
    std::lock_guard lock(m_mutex);
    const auto found = m_entries.find(key);
    return found != m_entries.end() && found->second.state == State::Done;
}

std::optional<std::optional<Image>> ImagePreloader::take(const std::string& key, bool* decodedHere,
                                                         bool decodeIfQueued) {
    if (decodedHere) {
        *decodedHere = false;
    }
    std::unique_lock lock(m_mutex);
    auto found = m_entries.find(key);
    if (found == m_entries.end()) {
        return std::nullopt;
    }
    if ((decodeIfQueued || m_workers.empty()) && found->second.state == State::Queued) {
        // No worker has started on it: decoding it here is sooner than waiting for one (and with no workers,
        // nothing else would before the caller needs it).
        const std::string path = found->second.fullPath;
        // Entry and key both go before the lock is released, so no worker can start on the same
        // picture; the path was copied because the entry is gone by then.
        m_bytes -= found->second.bytes;
        m_entries.erase(found);
        m_queue.erase(std::remove(m_queue.begin(), m_queue.end(), key), m_queue.end());
        lock.unlock();
        if (decodedHere) {
            *decodedHere = true;
        }
        return m_codec.decodeFile(path);
    }
    // `found` stays valid through the wait because other insertions and removals do not disturb a
    // map iterator. Two threads must not take the same key at once, as the first would remove the
    // entry under the second.
    m_done.wait(lock, [&] { return found->second.state == State::Done; });
    // The entry leaves the map whole and its picture is moved straight into the result.
    m_bytes -= found->second.bytes;
    auto entry = m_entries.extract(found);
    return std::move(entry.mapped().image);
}

std::optional<std::optional<Image>> ImagePreloader::takeIfDone(const std::string& key) {
    std::lock_guard lock(m_mutex);
    auto found = m_entries.find(key);
    if (found == m_entries.end() || found->second.state != State::Done) {
        return std::nullopt;
    }
    m_bytes -= found->second.bytes;
    auto entry = m_entries.extract(found);
    return std::move(entry.mapped().image);
}

std::vector<std::string> ImagePreloader::decoded(std::size_t limit) {
    std::lock_guard lock(m_mutex);
    std::vector<std::pair<std::uint64_t, std::string>> done;
    for (const auto& [key, entry] : m_entries) {
        if (entry.state == State::Done) {
            done.emplace_back(entry.order, key);
        }
    }
    // Order numbers are unique, so they alone decide: 5, 2 and 9 with a limit of 2 give the keys
    // of 2 and 5.
    std::sort(done.begin(), done.end());
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < done.size() && i < limit; ++i) {
        keys.push_back(done[i].second);
    }
    return keys;
}

void ImagePreloader::keepOnly(const std::vector<std::string>& prefixes, const std::set<std::string>& keys) {
    std::lock_guard lock(m_mutex);
    auto wanted = [&](const std::string& key) {
        return keys.count(key) != 0 || std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& prefix) {
                   // Searching backwards from position 0 can match only at the start, which makes
                   // this a prefix test; an empty prefix keeps everything.
                   return key.rfind(prefix, 0) == 0;
               });
    };
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->second.state == State::Queued && !wanted(it->first)) {
            // The key leaves the queue first, because it->first is gone once the entry is erased.
            m_queue.erase(std::remove(m_queue.begin(), m_queue.end(), it->first), m_queue.end());
            m_bytes -= it->second.bytes;
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

long long ImagePreloader::bytes() {
    std::lock_guard lock(m_mutex);
    return m_bytes;
}

void ImagePreloader::decodeNext() {
    std::unique_lock lock(m_mutex);
    // Keys without a queued entry are skipped at no cost, and the return after one decode keeps
    // each piece to a single picture. An empty queue, as when take() got there first, leaves
    // nothing to do.
    while (!m_queue.empty()) {
        const std::string key = m_queue.front();
        m_queue.pop_front();
        auto found = m_entries.find(key);
        if (found == m_entries.end() || found->second.state != State::Queued) {
            continue;
        }
        found->second.state = State::Decoding;
        const std::string path = found->second.fullPath;
        lock.unlock();
        std::optional<Image> image = m_codec.decodeFile(path);
        lock.lock();
        // `found` is still valid after the unlocked decode because the removing methods leave a
        // Decoding entry alone: take() waits, takeIfDone() and keepOnly() pass it by.
        found->second.image = std::move(image);
        found->second.state = State::Done;
        return;
    }
}

void ImagePreloader::work() {
    std::unique_lock lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
        // Stopping is tested before the queue, and the codec is told on the worker's own thread,
        // with the lock released.
        if (m_stopping) {
            lock.unlock();
            m_codec.threadEnding();
            return;
        }
        const std::string key = m_queue.front();
        m_queue.pop_front();
        auto found = m_entries.find(key);
        if (found == m_entries.end()) {
            continue;
        }
        found->second.state = State::Decoding;
        const std::string path = found->second.fullPath;
        lock.unlock();
        std::optional<Image> image = m_codec.decodeFile(path);
        lock.lock();
        // std::map keeps its nodes in place, and nothing erases an entry a worker is decoding.
        found->second.image = std::move(image);
        found->second.state = State::Done;
        // Waiting callers may want different keys, so all are woken and each tests its own entry
        // again.
        m_done.notify_all();
    }
}

} // namespace eng
