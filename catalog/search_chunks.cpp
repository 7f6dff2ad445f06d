// Lists scanned by a pool of threads: a long list is cut into chunks at places where a reader
// may start afresh, threads scan the chunks ahead, and the searching thread takes what they found
// in list order. Rows, counts, stops and pauses come exactly as from one reader going through the
// lists: the searching thread replays each chunk's matches and the marks every kStopCheckLines
// entries between them. Memory stays bounded: a few chunks' findings are held at a time.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "catalog/search.h"
#include "catalog/search_internal.h"

namespace sx {

namespace {

constexpr int kMaxThreads = 15;
constexpr size_t kListsAhead = 8;  // lists opened ahead of the one being taken in

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// Where a chunk may begin at or after from (from > 0), or -1 when nowhere before the end: at a
// line start (behind CR or LF) whose first byte is neither CR, LF nor "\". A run of line ends
// always begins a line end at its first byte, so the lines a reader finds from there are those a
// reader of the whole list finds, and the line there is no continuation of the one before.
int64_t chunkStart(File& file, int64_t from) {
  char block[1024];
  int64_t at = from - 1;  // the byte before from tells whether from is a line start
  bool afterEnd = false, first = true;
  for (;;) {
    long got = file.readAt(at, block, sizeof block);
    if (got <= 0) return -1;
    for (long i = 0; i < got; ++i) {
      char c = block[i];
      if (!first && afterEnd && !isLineEnd(c) && c != '\\') return at + i;
      afterEnd = isLineEnd(c);
      first = false;
    }
    at += got;
  }
}

// The bytes of one chunk; end -1 reads to the end of the file.
class ChunkSource final : public ByteSource {
 public:
  ChunkSource(File& file, int64_t begin, int64_t end) : file_(file), at_(begin), end_(end) {}
  long read(char* buffer, size_t size) override {
    if (end_ >= 0) {
      if (at_ >= end_) return 0;
      if (static_cast<uint64_t>(end_ - at_) < size) size = static_cast<size_t>(end_ - at_);
    }
    long got = file_.readAt(at_, buffer, size);
    if (got > 0) at_ += got;
    return got;
  }

 private:
  File& file_;
  int64_t at_, end_;
};

struct ListJob {
  size_t index = 0;
  const ListScan* scan = nullptr;
  bool opened = false;
  int targets = 0;
  File file;
  long long chunks = 0;  // 0: the searching thread reads the list itself, as one reader
  long long firstSeq = 0;
};

// A thread's scanner, kept while its chunks come from the same list, and its reader, for one
// search: a kept thread holds no memory between searches (the program's leak count at exit).
struct ScanState {
  size_t list = static_cast<size_t>(-1);
  ListScannerPtr scanner;
  std::unique_ptr<CatalogueReader> reader;
  size_t readBytes = 0;  // the reader's buffer size
  void leaveSearch() {
    list = static_cast<size_t>(-1);
    scanner.reset();  // it refers to the search's lists and query
    reader.reset();
  }
};

// What the threads of a pool work on: work returns once the task needs them no more.
class PoolTask {
 public:
  virtual ~PoolTask() = default;
  virtual void work(ScanState& state) = 0;
};

// Scanning threads that wait for a task and stay for the next one. The shared pool lives as long
// as the program: a search starts threads only when it needs more than there are, and ends none
// (an ending thread gives its stack back, which makes every processor running the program drop
// its address translations). One search at a time has it; another at the same time gets a pool
// of its own, ended with that search.
class ScanPool {
 public:
  ScanPool() = default;
  ~ScanPool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  ScanPool(const ScanPool&) = delete;
  ScanPool& operator=(const ScanPool&) = delete;

  // The shared pool, or null while another search has it.
  static ScanPool* claimShared() {
    static ScanPool* shared = new ScanPool;  // never ended: its threads wait until the program exits
    std::lock_guard<std::mutex> lock(shared->mutex_);
    if (shared->claimed_) return nullptr;
    shared->claimed_ = true;
    return shared;
  }
  void releaseShared() {
    std::lock_guard<std::mutex> lock(mutex_);
    claimed_ = false;
  }

  // n threads take part in task, each until its work returns; fewer when the system gives no more.
  void serve(PoolTask* task, int n, size_t readBytes) {
    size_t have = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (task_ != task) {  // the task before has been left
        task_ = task;
        ++generation_;
        wanted_ = taken_ = 0;
      }
      if (n > wanted_) wanted_ = n;
      have = threads_.size();
    }
    wake_.notify_all();
    // A new thread's reader is made here, one after the other: memory that the threads would
    // first ask for all at once makes them wait for each other in the system.
    for (; have < static_cast<size_t>(n); ++have) {
      try {
        states_.emplace_back();
        ScanState* st = &states_.back();
        st->reader = CatalogueReader::create(std::unique_ptr<ByteSource>(new TextSource(std::string())), readBytes);
        st->readBytes = readBytes;
        std::thread t([this, st] { loop(*st); });
        std::lock_guard<std::mutex> lock(mutex_);
        threads_.push_back(std::move(t));
      } catch (const std::system_error&) {
        break;  // fewer threads; the searching thread scans what none takes
      }
    }
  }

  // Waits until every thread has left the task (its work returned); the readers of threads that
  // came too late to take part go too.
  void leave() {
    std::unique_lock<std::mutex> lock(mutex_);
    task_ = nullptr;
    left_.wait(lock, [&] { return working_ == 0; });
    for (ScanState& state : states_) state.leaveSearch();  // each thread waits: none uses its state
  }

 private:
  void loop(ScanState& state) {
    long long seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return quit_ || (task_ && seen != generation_ && taken_ < wanted_); });
      if (quit_) return;
      seen = generation_;
      ++taken_;
      ++working_;
      PoolTask* task = task_;
      lock.unlock();
      task->work(state);
      state.leaveSearch();
      lock.lock();
      if (--working_ == 0) left_.notify_all();
    }
  }

  std::mutex mutex_;  // guards what follows
  std::condition_variable wake_, left_;
  PoolTask* task_ = nullptr;
  long long generation_ = 0;  // one more for each task
  int wanted_ = 0, taken_ = 0, working_ = 0;
  bool claimed_ = false, quit_ = false;
  std::vector<std::thread> threads_;
  std::deque<ScanState> states_;
};

struct Slot {
  ChunkFindings findings;
  bool ready = false;
  // The chunk being scanned into the slot and its matches so far (now and then), read by the
  // threads scanning later chunks to tell whether their matches can still become rows.
  std::atomic<long long> seq{-1};
  std::atomic<long long> matches{0};
};

class ChunkedScan final : public PoolTask {
 public:
  ChunkedScan(const std::vector<ListScan>& lists, const Query& query, int rowCap, SearchSink& sink,
              const std::atomic<bool>& stop, const ScanTuning& tuning)
      : lists_(lists), query_(query), rowCap_(rowCap), sink_(sink), stop_(stop), tuning_(tuning) {
    int threads = tuning.threads;
    if (threads <= 0) threads = static_cast<int>(std::thread::hardware_concurrency()) - 1;
    threads_ = threads < 1 ? 1 : threads > kMaxThreads ? kMaxThreads : threads;
    chunkBytes_ = tuning.chunkBytes ? static_cast<int64_t>(tuning.chunkBytes) : 1;
  }
  ~ChunkedScan() { finish(); }
  ChunkedScan(const ChunkedScan&) = delete;
  ChunkedScan& operator=(const ChunkedScan&) = delete;

  // False when stopped.
  bool run(SearchCounts& counts, bool stopBeforeEachList) {
    rowsWanted_ = counts.found <= rowCap_;
    nextMark_ = (counts.scanned / kStopCheckLines + 1) * kStopCheckLines;
    for (size_t i = 0; i < lists_.size(); ++i) {
      if (stopBeforeEachList && stop_.load()) return false;
      while (setUp_ <= i) setUpNext();
      ListJob& job = *jobs_.front();
      bool ok = !job.opened || (job.chunks == 0 ? readWhole(job, counts) : takeChunks(job, counts));
      if (!ok) return false;
      std::lock_guard<std::mutex> lock(mutex_);
      jobs_.pop_front();  // every chunk of it is taken in: no thread looks at it any more
    }
    return true;
  }

 private:
  // Opens the next list; its chunks become free to take.
  void setUpNext() {
    std::unique_ptr<ListJob> job(new ListJob);
    job->index = setUp_;
    job->scan = &lists_[setUp_++];
    job->opened = job->file.open(job->scan->path, File::Mode::Read).ok();
    int64_t size = job->opened ? job->file.size() : 0;
    // A CD catalogue's matches depend on the section lines before them: it is read whole.
    if (job->opened && job->scan->kind != kKindBackupCd && size > chunkBytes_) {
      job->targets = query_.general ? sink_.searchTargets() : 0;
      job->chunks = (size + chunkBytes_ - 1) / chunkBytes_;
    }
    long long chunks = job->chunks, queued = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job->firstSeq = queuedEnd_;
      queuedEnd_ += chunks;
      queued = queuedEnd_ - claimNext_;
      jobs_.push_back(std::move(job));
    }
    if (chunks == 0) return;  // nothing for the threads
    startThreads(queued);
    workReady_.notify_all();
  }

  // Keeps the threads busy: more lists are opened while few chunks are left to take.
  void lookAhead() {
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (setUp_ >= lists_.size() || jobs_.size() > kListsAhead ||
            queuedEnd_ - claimNext_ >= static_cast<long long>(slots_.size()))
          return;
      }
      setUpNext();
    }
  }

  // Threads for the chunks queued (no more than there are chunks to take).
  void startThreads(long long chunks) {
    if (slots_.empty()) {
      // A fixed room for the threads to run ahead of this thread while it makes the first rows
      // (a slot past the rows holds little more than the places of matches): memory does not
      // grow with the list.
      slots_ = std::vector<Slot>(static_cast<size_t>(16 * (threads_ + 1)));
      pool_ = ScanPool::claimShared();
      if (!pool_) {
        ownPool_.reset(new (std::nothrow) ScanPool);
        pool_ = ownPool_.get();
      }
    }
    int wanted = chunks < threads_ ? static_cast<int>(chunks) : threads_;
    if (pool_ && wanted > serving_) {
      serving_ = wanted;
      pool_->serve(this, wanted, tuning_.readBytes);
    }
  }

  void finish() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finished_ = true;
    }
    workReady_.notify_all();
    if (!pool_) return;
    pool_->leave();
    if (ownPool_) ownPool_.reset();
    else pool_->releaseShared();
    pool_ = nullptr;
  }

  bool claimable() const {
    return claimNext_ < queuedEnd_ && claimNext_ < merged_ + static_cast<long long>(slots_.size());
  }
  ListJob* jobFor(long long seq) const {
    for (const auto& job : jobs_)
      if (seq >= job->firstSeq && seq < job->firstSeq + job->chunks) return job.get();
    return nullptr;
  }

  void work(ScanState& state) override {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      workReady_.wait(lock, [&] { return finished_ || claimable(); });
      if (finished_) return;
      long long seq = claim();
      ListJob* job = jobFor(seq);
      Slot& slot = slots_[static_cast<size_t>(seq) % slots_.size()];
      lock.unlock();
      scanOne(state, *job, seq, slot);
      lock.lock();
      slot.ready = true;
      // Only the chunk the searching thread waits for wakes it.
      if (seq == awaited_) resultReady_.notify_one();
    }
  }

  // The next chunk to scan (the lock held).
  long long claim() {
    long long seq = claimNext_++;
    Slot& slot = slots_[static_cast<size_t>(seq) % slots_.size()];
    slot.matches = 0;
    slot.seq = seq;
    return seq;
  }

  // Whether a chunk's match can still become a row: not when the chunks before it, as far as
  // they are scanned, hold enough matches (their counts only grow, so this never says no wrongly).
  class Demand final : public RowDemand {
   public:
    Demand(ChunkedScan& scan, Slot& slot, long long seq) : scan_(scan), slot_(slot), seq_(seq) {}
    bool wanted(long long matches) override {
      slot_.matches.store(matches, std::memory_order_relaxed);
      if (!scan_.rowsWanted_.load(std::memory_order_relaxed) || matches >= scan_.rowCap_) return false;
      long long before = matches;
      const size_t n = scan_.slots_.size();
      for (long long s = scan_.mergedSeen_.load(); s < seq_ && before < scan_.rowCap_; ++s) {
        const Slot& other = scan_.slots_[static_cast<size_t>(s) % n];
        if (other.seq.load() != s) continue;
        long long found = other.matches.load();
        if (other.seq.load() == s) before += found;  // not taken over by a later chunk meanwhile
      }
      return before < scan_.rowCap_;
    }

   private:
    ChunkedScan& scan_;
    Slot& slot_;
    long long seq_;
  };

  // Scans chunk seq of the list into its slot (findings cleared first); a chunk that cannot be
  // scanned for want of memory finds nothing.
  void scanOne(ScanState& state, ListJob& job, long long seq, Slot& slot) {
    ChunkFindings& out = slot.findings;
    long long k = seq - job.firstSeq;
    out.clear();
    if (state.list != job.index) {
      state.scanner = makeListScanner(*job.scan, query_, job.targets, tuning_, false);
      state.list = job.index;
    }
    if (!state.scanner) return;
    int64_t begin = k == 0 ? 0 : chunkStart(job.file, k * chunkBytes_);
    if (begin < 0) return;
    int64_t end = k + 1 == job.chunks ? -1 : chunkStart(job.file, (k + 1) * chunkBytes_);
    if (end >= 0 && end <= begin) return;
    std::unique_ptr<ByteSource> source(new (std::nothrow) ChunkSource(job.file, begin, end));
    if (!source) return;
    if (state.reader && state.readBytes == tuning_.readBytes) {
      state.reader->restart(std::move(source));
    } else {
      state.reader = CatalogueReader::create(std::move(source), tuning_.readBytes);
      state.readBytes = tuning_.readBytes;
    }
    if (!state.reader) return;
    Demand demand(*this, slot, seq);
    slot.matches.store(scanChunk(*state.scanner, *state.reader, demand, out));
  }

  // A list no longer than a chunk, or a CD catalogue: read here in one go, as before.
  bool readWhole(ListJob& job, SearchCounts& counts) {
    std::unique_ptr<ByteSource> source(new (std::nothrow) FileSource(std::move(job.file)));
    std::unique_ptr<CatalogueReader> reader = source ? CatalogueReader::create(std::move(source)) : nullptr;
    if (!reader) return true;
    bool ok = searchReader(*reader, *job.scan, query_, rowCap_, counts, sink_, stop_, tuning_);
    nextMark_ = (counts.scanned / kStopCheckLines + 1) * kStopCheckLines;
    if (counts.found > rowCap_) rowsWanted_ = false;
    return ok;
  }

  // The list's chunks in order, as the threads finish them.
  bool takeChunks(ListJob& job, SearchCounts& counts) {
    // Rows are made here from the kept lines, with the label the section lines make.
    ListScannerPtr rows = makeListScanner(*job.scan, query_, job.targets, ScanTuning{false, 0}, true);
    bool ok = true;
    for (long long k = 0; k < job.chunks; ++k) {
      lookAhead();
      long long seq = job.firstSeq + k;
      Slot& slot = slots_[static_cast<size_t>(seq) % slots_.size()];
      waitFor(seq, slot);
      // A list whose row maker cannot be had adds nothing, as when its scanner could not be had.
      if (ok && rows) ok = takeIn(*rows, slot.findings, counts);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        slot.ready = false;
        merged_ = seq + 1;
        mergedSeen_ = merged_;
      }
      workReady_.notify_one();
      if (!ok) return false;
    }
    if (rows) sink_.showCounts(counts.found, counts.scanned);
    return true;
  }

  // Until chunk seq is scanned; a chunk no thread has taken yet is scanned here.
  void waitFor(long long seq, Slot& slot) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (claimNext_ == seq) {
      claim();
      ListJob* job = jobFor(seq);
      lock.unlock();
      scanOne(own_, *job, seq, slot);
      return;
    }
    if (slot.ready) return;
    waited_ = true;
    awaited_ = seq;
    resultReady_.wait(lock, [&] { return slot.ready; });
    awaited_ = -1;
  }

  // The chunk's rows, section lines and counted matches in line order (a section line stands
  // before the entry of its count).
  bool takeIn(ListScanner& rows, const ChunkFindings& found, SearchCounts& counts) {
    long long base = counts.scanned;
    size_t e = 0, c = 0;
    while (e < found.events.size() || c < found.counted.size()) {
      bool event = c == found.counted.size() ||
                   (e < found.events.size() && found.events[e].entry <= static_cast<long long>(found.counted[c]));
      long long entry = event ? found.events[e].entry : static_cast<long long>(found.counted[c]);
      if (!passMarks(base + entry, counts)) return false;
      if (!event) {
        ++c;
        // At or beyond the row cap: only counted.
        if (counts.found == rowCap_) sink_.addCapRow();
        ++counts.found;
      } else if (found.events[e].kind == ChunkEvent::kSection) {
        const ChunkEvent& s = found.events[e++];
        setSection(rows, std::string_view(found.bytes.data() + s.line, s.lineLength));
      } else {
        addKeptRow(rows, found, found.events[e++], counts, rowCap_, sink_);
      }
      if (counts.found > rowCap_) rowsWanted_ = false;
    }
    if (!passMarks(base + found.entries, counts)) return false;
    counts.scanned = base + found.entries;
    return true;
  }

  // The marks up to the entry count upTo: a stop ends the search there. The processor is given
  // away at each mark, by the sink's pause unless this thread waited for the others since the
  // last mark.
  bool passMarks(long long upTo, SearchCounts& counts) {
    while (nextMark_ <= upTo) {
      counts.scanned = nextMark_;
      nextMark_ += kStopCheckLines;
      if (stop_.load(std::memory_order_relaxed)) return false;
      if (!waited_) sink_.yieldProcessor();
      waited_ = false;
    }
    return true;
  }

  const std::vector<ListScan>& lists_;
  const Query& query_;
  const int rowCap_;
  SearchSink& sink_;
  const std::atomic<bool>& stop_;
  const ScanTuning tuning_;
  int threads_ = 1;
  int64_t chunkBytes_ = 1;
  std::atomic<bool> rowsWanted_{true};  // false once the row cap is reached
  std::atomic<long long> mergedSeen_{0};  // merged_, for the threads' looks at the slots
  long long nextMark_ = 0;
  bool waited_ = false;
  size_t setUp_ = 0;  // lists opened so far
  ScanState own_;     // for chunks the searching thread scans itself
  ScanPool* pool_ = nullptr;  // the shared pool, or ownPool_
  std::unique_ptr<ScanPool> ownPool_;
  int serving_ = 0;  // threads asked of the pool

  std::mutex mutex_;  // guards what follows
  std::condition_variable workReady_, resultReady_;
  std::deque<std::unique_ptr<ListJob>> jobs_;  // opened and not yet taken in, in list order
  std::vector<Slot> slots_;                    // chunk seq's findings in slot seq % size
  long long queuedEnd_ = 0;                    // chunks of the opened lists
  long long claimNext_ = 0;                    // the next chunk to scan
  long long merged_ = 0;                       // chunks taken in
  long long awaited_ = -1;                     // the chunk the searching thread waits for
  bool finished_ = false;
};

}  // namespace

bool scanLists(const std::vector<ListScan>& lists, const Query& query, int rowCap, SearchCounts& counts,
               SearchSink& sink, const std::atomic<bool>& stop, const ScanTuning& tuning, bool stopBeforeEachList) {
  ChunkedScan scan(lists, query, rowCap, sink, stop, tuning);
  return scan.run(counts, stopBeforeEachList);
}

bool searchListWith(const ListScan& scan, const Query& query, int rowCap, SearchCounts& counts, SearchSink& sink,
                    const std::atomic<bool>& stop, const ScanTuning& tuning) {
  return scanLists({scan}, query, rowCap, counts, sink, stop, tuning, false);
}

bool searchList(const ListScan& scan, const Query& query, int rowCap, SearchCounts& counts, SearchSink& sink,
                const std::atomic<bool>& stop) {
  return searchListWith(scan, query, rowCap, counts, sink, stop, ScanTuning());
}

}  // namespace sx
