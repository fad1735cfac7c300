// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The search for the catalogue, on its own: the file that holds an address,
// read from /proc/self/maps in small pieces, and the directory chosen from
// it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <libintl.h>
#include <myaddr.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "case_title.h"
#include "catalogue.h"
#include "child.h"

namespace {

using myaddr::path_buffer;

std::uintptr_t address_of(const void *p) { return reinterpret_cast<std::uintptr_t>(p); }

// Where the library's code is, from the program's pointer to one of its
// functions.  On 64-bit POWER's ELFv1 the pointer is the function's
// descriptor in the library's .opd, which lies in the library's file, as
// code does: taken as it is.  On hppa a pointer to another module's function
// (its bit 1 set) is a descriptor that the dynamic linker makes in memory of
// its own, whose first word is the code; the library's pointer to its own
// function is a descriptor in the library's file.
std::uintptr_t library_code(void (*function)(sockaddr_in *)) {
  std::uintptr_t at = address_of(reinterpret_cast<const void *>(function));
#ifdef __hppa__
  if ((at & 2) != 0) std::memcpy(&at, reinterpret_cast<const void *>(at & ~std::uintptr_t{3}), sizeof at);
#endif
  return at;
}

std::string real(const char *path) {
  char resolved[PATH_MAX];
  return realpath(path, resolved) ? resolved : "(realpath failed)";
}

// A buffer for the search with bytes after it that it must leave alone.
struct guarded {
  path_buffer path;
  unsigned char after[256];
  guarded() { std::memset(after, 0xA5, sizeof after); }
  ~guarded() {
    for (unsigned char c : after)
      if (c != 0xA5) ADD_FAILURE() << "the search wrote past its buffer";
  }
};

std::string mapped(std::uintptr_t at) {
  guarded buffer;
  return myaddr::mapped_file(at, buffer.path) ? buffer.path : "(none)";
}

// A mapping of a file of one page at path, made in the current directory
// (path may be relative); its address, or 0.
std::uintptr_t map_file(const char *path) {
  int fd = open(path, O_RDWR | O_CREAT | O_TRUNC, 0600);
  if (fd < 0 || ftruncate(fd, 4096) != 0) return 0;
  void *p = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  return p == MAP_FAILED ? 0 : address_of(p) + 100;
}

TEST(MappedFile, TheProgramForItsOwnCode) {
  EXPECT_EQ(mapped(address_of(reinterpret_cast<const void *>(&real))), real("/proc/self/exe"));
}

TEST(MappedFile, TheLibraryFileItselfNotItsLink) {
#ifndef MYADDR_TEST_SHARED_LIBRARY
  GTEST_SKIP() << "a static build has no library file";
#else
  EXPECT_EQ(mapped(library_code(&get_myaddress)), real(MYADDR_TEST_SHARED_LIBRARY));
#endif
}

TEST(MappedFile, NoneForAnAnonymousMappingOrNoMapping) {
  void *anonymous = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(anonymous, MAP_FAILED);
  EXPECT_EQ(mapped(address_of(anonymous)), "(none)");
  EXPECT_EQ(mapped(1), "(none)");
}

// A pathname with blanks, and one longer than the buffer (made by steps of
// relative names, as no one path may be that long): the first whole, the
// second no answer and no overrun.
TEST(MappedFile, PathnamesWithBlanksAndBeyondTheBuffer) {
  myaddr_test::outcome result = myaddr_test::run_child([] {
    char dir[] = "/tmp/myaddr-maps-XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) _exit(3);
    std::uintptr_t blanks = map_file("a file  with blanks");
    std::string deep;
    const std::string step(200, 'd');
    while (deep.size() < sizeof(path_buffer)) {
      if (mkdir(step.c_str(), 0700) != 0 || chdir(step.c_str()) != 0) _exit(4);
      deep += "/" + step;
    }
    std::uintptr_t too_long = map_file("f");
    if (blanks == 0 || too_long == 0) _exit(5);
    std::printf("%s\n%s", mapped(blanks).c_str(), mapped(too_long).c_str());
    // Left for the system's cleaning of /tmp would be rude: removed here.
    unlink("f");
    for (std::size_t left = deep.size(); left > 0; left -= step.size() + 1) {
      if (chdir("..") != 0 || rmdir(step.c_str()) != 0) _exit(6);
    }
    unlink("a file  with blanks");
    if (chdir("/") != 0 || rmdir(dir) != 0) _exit(7);
    std::printf("\n%s", dir);
  });
  ASSERT_EQ(result.status, 0) << result.err;
  std::size_t dir_at = result.out.rfind('\n');
  ASSERT_NE(dir_at, std::string::npos);
  std::string dir = result.out.substr(dir_at + 1);
  EXPECT_EQ(result.out.substr(0, dir_at), dir + "/a file  with blanks\n(none)");
}

struct dir_case {
  const char *title;
  const char *relative;
  bool secure;
  std::string expected;  // the configured one, or beside the program
};

void PrintTo(const dir_case &c, std::ostream *os) { *os << c.title; }

class CatalogueDir : public testing::TestWithParam<dir_case> {};

const char configured[] = "/configured/share/locale";
const std::string too_long(PATH_MAX, 'x');

std::string program_dir() {
  std::string exe = real("/proc/self/exe");
  return exe.substr(0, exe.rfind('/') + 1);
}

TEST_P(CatalogueDir, BesideTheCodeWhereItExistsElseConfigured) {
  const dir_case &c = GetParam();
  guarded dir;
  std::uintptr_t code = address_of(reinterpret_cast<const void *>(&real));
  std::string chosen = myaddr::catalogue_dir(code, c.relative, configured, c.secure, dir.path);
  EXPECT_EQ(chosen, c.expected == configured ? c.expected : program_dir() + c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, CatalogueDir,
    testing::Values(
        // The build's catalogues lie in locale/ of the build tree, one up.
        dir_case{"ExistingDirectoryBesideTheCode", "../locale", false, "../locale"},
        dir_case{"MissingDirectoryFallsBack", "../no-such-locale", false, configured},
        dir_case{"SecureExecutionTakesTheConfiguredOnly", "../locale", true, configured},
        dir_case{"NoRelativePathTakesTheConfigured", nullptr, false, configured},
        dir_case{"RelativePathThatDoesNotFitFallsBack", too_long.c_str(), false, configured}),
    myaddr_test::case_title{});

// A binding to gettext's default directory answers a query as no binding
// does: get_myaddress(3) states it as the one binding it cannot keep.
TEST(DomainUnbound, NoBindingOrTheDefaultDirectory) {
  myaddr_test::outcome result = myaddr_test::run_child([] {
    std::printf("fresh=%d", myaddr::domain_unbound("myaddr-test-fresh"));
    bindtextdomain("myaddr-test-elsewhere", "/tmp");
    std::printf(" elsewhere=%d", myaddr::domain_unbound("myaddr-test-elsewhere"));
    const char *default_dir = bindtextdomain("myaddr-test-fresh", nullptr);
    bindtextdomain("myaddr-test-default", default_dir);
    std::printf(" default=%d", myaddr::domain_unbound("myaddr-test-default"));
    bindtextdomain("myaddr-test-spelled", (std::string(default_dir) + "/").c_str());
    std::printf(" spelled=%d", myaddr::domain_unbound("myaddr-test-spelled"));
  });
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "fresh=1 elsewhere=0 default=1 spelled=0");
}

}  // namespace
