// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// Many threads calling at once, and descriptors after many calls.
#include <dirent.h>
#include <gtest/gtest.h>
#include <myaddr.h>
#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "child.h"
#include "netns_setup.h"

namespace {

using namespace myaddr_test;

std::string call_once() {
  sockaddr_in sin;
  std::memset(&sin, 0xA5, sizeof sin);
  get_myaddress(&sin);
  return std::string(reinterpret_cast<const char *>(&sin), sizeof sin);
}

TEST(Concurrency, SixteenThreadsGetTheSameResult) {
  constexpr int threads = 16, calls = 10000;
  outcome result = run_child([] {
    enter_netns_with(last_qualifies(16));
    const std::string first = call_once();
    std::atomic<int> differing{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
      pool.emplace_back([&] {
        for (int i = 0; i < calls; ++i)
          if (call_once() != first) ++differing;
      });
    for (std::thread &t : pool) t.join();
    std::fwrite(first.data(), 1, first.size(), stdout);
    std::printf("differing=%d", differing.load());
  });
  MYADDR_NEED_NAMESPACE(result);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, portmapper_of("198.51.100.1") + "differing=0");
}

// Each open descriptor by its number and the file it refers to (device
// and inode), with the name the link shows: the name alone changes when
// another process renames the file (ctest renames its log, which the test
// inherits, while the test runs).
std::set<std::string> open_descriptors() {
  std::set<std::string> fds;
  DIR *dir = opendir("/proc/self/fd");
  if (!dir) return {"(cannot read /proc/self/fd)"};
  int own = dirfd(dir);
  while (dirent *e = readdir(dir)) {
    if (e->d_name[0] == '.' || std::atoi(e->d_name) == own) continue;
    struct stat st;
    if (fstat(std::atoi(e->d_name), &st) != 0) {
      fds.insert(std::string(e->d_name) + " ?");
      continue;
    }
    fds.insert(std::string(e->d_name) + " " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino));
  }
  closedir(dir);
  return fds;
}

// What the descriptors' links show, for a failure's message.
std::string descriptor_names() {
  std::string names;
  DIR *dir = opendir("/proc/self/fd");
  if (!dir) return "(cannot read /proc/self/fd)";
  while (dirent *e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    char target[256] = "";
    std::string path = std::string("/proc/self/fd/") + e->d_name;
    ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    names += std::string(e->d_name) + " -> " + (n > 0 ? std::string(target, static_cast<std::size_t>(n)) : "?") + "\n";
  }
  closedir(dir);
  return names;
}

// On this process's own interface list: the call closes what it opens
// whatever the list holds.
TEST(Descriptors, SameOpenDescriptorsAfterManyCalls) {
  std::set<std::string> before = open_descriptors();
  for (int i = 0; i < 100000; ++i) call_once();
  EXPECT_EQ(open_descriptors(), before) << descriptor_names();
}

}  // namespace
