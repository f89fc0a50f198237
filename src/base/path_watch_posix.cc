#include "base/path_watch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace qk {
namespace {

// A folder on the way: its entries' names (created, deleted, renamed in or
// out, attributes) and the folder itself (renamed, deleted, attributes).
constexpr uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB |
                                   IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_MASK_ADD;
// The file whose content is asked about, through whichever name it changes.
constexpr uint32_t kContentEvents =
    IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF | IN_MASK_ADD;
constexpr int kMaxLinks = 40;       // as the kernel's own limit (ELOOP)
constexpr size_t kMaxEntries = 64;  // paths answered from notifications

// File systems whose every change passes through this kernel, so that its
// notifications are complete.
bool TrustedFileSystem(const std::string& path) {
  struct statfs fs;
  if (statfs(path.c_str(), &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // XFS
    case 0x9123683E:  // Btrfs
    case 0x01021994:  // tmpfs
    case 0x858458F6:  // ramfs
    case 0x794C7630:  // overlayfs
    case 0xF2F52010:  // F2FS
    case 0x2FC12FC1:  // ZFS
      return true;
    default:
      return false;
  }
}

// The non-empty components of `path` other than ".", last first (so that
// the next one to resolve is at the back).
void PushComponents(const std::string& path, std::vector<std::string>& stack) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < path.size()) {
    const size_t slash = path.find('/', i);
    const size_t end = slash == std::string::npos ? path.size() : slash;
    if (end > i && !(end - i == 1 && path[i] == '.')) parts.emplace_back(path, i, end - i);
    i = end + 1;
  }
  stack.insert(stack.end(), parts.rbegin(), parts.rend());
}

std::string Child(const std::string& folder, const std::string& name) {
  std::string path;
  path.reserve(folder.size() + 1 + name.size());
  path.append(folder);
  if (folder != "/") path.push_back('/');
  path.append(name);
  return path;
}

std::string Parent(const std::string& folder) {
  const size_t slash = folder.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
}

thread_local PathWatch::CallToken* current_call = nullptr;

}  // namespace

struct PathWatch::State {
  struct Entry {
    std::string path;
    bool content = false;     // the file's own changes followed too
    bool watched = false;     // answered from notifications
    bool stale = true;        // no answer kept, or an event since
    bool rearm = false;       // an event since the way was last watched
    uint64_t generation = 0;  // events seen that concern the path
    int error = 0;            // the kept answer: errno of stat, or 0 and `st`
    struct stat st {};
    std::vector<int> wds;  // watches holding a link to this entry
  };
  // What one watch descriptor means to one entry: the name looked up in the
  // watched folder, or empty for the watched file itself.
  struct Link {
    Entry* entry;
    std::string name;
  };

  std::atomic<int> fd{-1};
  std::mutex mu;
  std::deque<Entry> entries;  // stable addresses
  std::unordered_map<std::string, Entry*> content_entries, identity_entries;
  std::unordered_map<int, std::vector<Link>> links;
  alignas(struct inotify_event) char buf[4096];

  static void Concerned(Entry& e) {
    e.stale = true;
    e.rearm = true;
    ++e.generation;
  }

  // Takes in every event queued by now.
  void Drain() {
    for (;;) {
      const ssize_t n = read(fd.load(std::memory_order_relaxed), buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      for (ssize_t at = 0; at < n;) {
        const auto* ev = reinterpret_cast<const struct inotify_event*>(buf + at);
        at += static_cast<ssize_t>(sizeof(struct inotify_event) + ev->len);
        if (ev->mask & IN_Q_OVERFLOW) {
          for (Entry& e : entries)
            if (e.watched) Concerned(e);
          continue;
        }
        const auto it = links.find(ev->wd);
        if (it == links.end()) continue;
        const std::string_view name = ev->len ? std::string_view(ev->name) : std::string_view();
        for (const Link& l : it->second)
          if (name.empty() || l.name == name) Concerned(*l.entry);
        if (ev->mask & IN_IGNORED) links.erase(it);  // the watch is gone
      }
    }
  }

  void Unlink(Entry& e) {
    for (const int wd : e.wds) {
      const auto it = links.find(wd);
      if (it == links.end()) continue;
      std::vector<Link>& list = it->second;
      for (size_t i = list.size(); i-- > 0;)
        if (list[i].entry == &e) list.erase(list.begin() + static_cast<ptrdiff_t>(i));
      if (list.empty()) {
        inotify_rm_watch(fd.load(std::memory_order_relaxed), wd);
        links.erase(it);
      }
    }
    e.wds.clear();
  }

  bool Watch(Entry& e, const std::string& path, const std::string& name, uint32_t events) {
    if (!TrustedFileSystem(path)) return false;
    const int wd = inotify_add_watch(fd.load(std::memory_order_relaxed), path.c_str(), events);
    if (wd < 0) return false;
    links[wd].push_back({&e, name});
    e.wds.push_back(wd);
    return true;
  }

  // Watches the way to e.path as the kernel resolves it. False when some
  // part of it cannot be watched.
  bool Resolve(Entry& e) {
    if (e.path.empty() || e.path[0] != '/') return false;
    std::vector<std::string> todo;
    PushComponents(e.path, todo);
    std::string folder = "/";
    int links_followed = 0;
    while (!todo.empty()) {
      const std::string name = std::move(todo.back());
      todo.pop_back();
      if (name == "..") {
        folder = Parent(folder);
        continue;
      }
      if (!Watch(e, folder, name, kFolderEvents)) return false;
      const std::string next = Child(folder, name);
      struct stat ls;
      // Missing or out of reach: the folder's watch tells when that changes.
      if (lstat(next.c_str(), &ls) != 0) return true;
      if (S_ISLNK(ls.st_mode)) {
        if (++links_followed > kMaxLinks) return false;
        std::string target(static_cast<size_t>(ls.st_size > 0 ? ls.st_size : 255) + 1, '\0');
        const ssize_t n = readlink(next.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<size_t>(n) >= target.size()) return false;
        target.resize(static_cast<size_t>(n));
        if (target[0] == '/') folder.assign(1, '/');
        PushComponents(target, todo);
        continue;
      }
      if (todo.empty()) return !e.content || Watch(e, next, std::string(), kContentEvents);
      // Not a folder: stat answers ENOTDIR until the name changes.
      if (!S_ISDIR(ls.st_mode)) return true;
      folder = next;
    }
    return false;  // the path names a folder reached through ".." or "/"
  }

  // (Once it fails, no event concerns the entry again: it is stat'ed on
  // every question from then on.)
  void Arm(Entry& e) {
    e.rearm = false;
    Unlink(e);
    e.watched = Resolve(e);
    if (!e.watched) Unlink(e);
  }

  Entry* Find(const std::string& path, bool content) {
    auto& map = content ? content_entries : identity_entries;
    const auto it = map.find(path);
    if (it != map.end()) return it->second;
    if (entries.size() >= kMaxEntries) return nullptr;
    Entry& e = entries.emplace_back();
    e.path = path;
    e.content = content;
    map.emplace(path, &e);
    Arm(e);
    return &e;
  }

  // stat of `path`, kept until an event concerns it.
  int Ask(const std::string& path, bool content, struct stat* st) {
    if (fd.load(std::memory_order_acquire) < 0) return stat(path.c_str(), st);
    std::unique_lock<std::mutex> lock(mu);
    PathWatch::CallToken* const call = current_call;
    if (!call || !call->events_read) {
      Drain();
      if (call) call->events_read = true;
    }
    Entry* e = Find(path, content);
    if (e && e->watched && !e->stale) {
      *st = e->st;
      if (e->error == 0) return 0;
      errno = e->error;
      return -1;
    }
    // A change since the last answer may have moved the way: watch it anew
    // before looking, so that what changes after the look is seen.
    if (e && e->rearm) Arm(*e);
    if (!e || !e->watched) {
      lock.unlock();
      return stat(path.c_str(), st);
    }
    const uint64_t generation = e->generation;
    lock.unlock();
    const int rc = stat(path.c_str(), st);
    const int error = rc == 0 ? 0 : errno;
    lock.lock();
    if (e->generation == generation) {
      e->st = *st;
      e->error = error;
      e->stale = false;
    }
    errno = error;
    return rc;
  }
};

PathWatch& PathWatch::Shared() {
  static PathWatch* watch = new PathWatch;  // used until the process ends
  return *watch;
}

PathWatch::PathWatch() : state_(std::make_unique<State>()) {}

PathWatch::~PathWatch() {
  const int fd = state_->fd.load();
  if (fd >= 0) close(fd);
}

bool PathWatch::Enable() {
  std::lock_guard<std::mutex> lock(state_->mu);
  if (state_->fd.load() >= 0) return true;
  const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return false;
  state_->fd.store(fd, std::memory_order_release);
  return true;
}

bool PathWatch::enabled() const { return state_->fd.load() >= 0; }

int PathWatch::Stat(const std::string& path, platform::FileInfo* info) {
  struct stat st;
  if (state_->Ask(path, true, &st) != 0) return -1;
  constexpr int64_t kNs = 1000000000;
  info->regular = S_ISREG(st.st_mode);
  info->device = static_cast<uint64_t>(st.st_dev);
  info->inode = static_cast<uint64_t>(st.st_ino);
  info->size = static_cast<int64_t>(st.st_size);
  info->mtime_ns = st.st_mtim.tv_sec * kNs + st.st_mtim.tv_nsec;
  info->ctime_ns = st.st_ctim.tv_sec * kNs + st.st_ctim.tv_nsec;
  return 0;
}

std::optional<std::pair<uint64_t, uint64_t>> PathWatch::Identity(const std::string& path) {
  struct stat st;
  if (state_->Ask(path, false, &st) != 0) return std::nullopt;
  return std::make_pair(static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino));
}

PathWatch::CallToken* PathWatch::SetCurrentCall(CallToken* token) {
  CallToken* const previous = current_call;
  current_call = token;
  return previous;
}

bool PathWatch::Watched(const std::string& path) {
  if (!enabled()) return false;
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->Drain();
  State::Entry* e = state_->Find(path, true);
  if (e && e->rearm) state_->Arm(*e);
  return e && e->watched;
}

}  // namespace qk
