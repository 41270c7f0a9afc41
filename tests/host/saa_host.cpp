#include "tests/host/saa_host.h"

#include <dlfcn.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace saa_host {
namespace {

using Handler = RexxFunctionHandler*;

struct Registration {
  std::string module;
  std::string entry;
};

// Function registrations and opened modules belong to the process, as in
// Regina; variables belong to the program, which runs on one thread.
struct Process {
  std::mutex mutex;
  std::map<std::string, Registration> functions;
  std::map<std::string, void*> modules;
};

Process& process() {
  static Process* p = new Process;  // never destroyed: modules stay loaded
  return *p;
}

std::atomic<bool> allocations_fail{false};

thread_local std::map<std::string, std::string> pool;
thread_local long sets_before_failure = -1;

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool symbol_character(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("._!?@#$", c) != nullptr;
}

// The variable a symbolic name stands for, by REXX's rules: upper-cased,
// each tail part of a compound name replaced by the value of the simple
// variable of that name when it is set.  False for a name that is no
// variable symbol (empty, a blank or another odd byte in it, or starting
// with a digit or a full stop).
bool derived_name(std::string_view name, std::string& out) {
  if (name.empty() || name[0] == '.' || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name) {
    if (!symbol_character(c)) return false;
  }
  std::size_t dot = name.find('.');
  out = upper(name.substr(0, dot));
  if (dot == std::string_view::npos) return true;
  std::string_view tail = name.substr(dot + 1);
  out += '.';
  for (;;) {
    std::size_t next = tail.find('.');
    std::string part = upper(tail.substr(0, next));
    bool constant = part.empty() || std::isdigit(static_cast<unsigned char>(part[0]));
    auto value = constant ? pool.end() : pool.find(part);
    out += value != pool.end() ? value->second : part;
    if (next == std::string_view::npos) return true;
    out += '.';
    tail.remove_prefix(next + 1);
  }
}

std::string_view view(const RXSTRING& s) {
  return s.strptr != nullptr ? std::string_view(s.strptr, s.strlength) : std::string_view();
}

// One request of RexxVariablePool; only the symbolic set, fetch and drop
// are offered, which is what the package and the tests use.
UCHAR serve(SHVBLOCK& block) {
  std::string name;
  if (!derived_name(view(block.shvname), name)) return RXSHV_BADN;
  if (block.shvcode == RXSHV_SYSET) {
    if (sets_before_failure == 0) return RXSHV_MEMFL;
    if (sets_before_failure > 0) --sets_before_failure;
    bool fresh = pool.find(name) == pool.end();
    pool[name] = std::string(view(block.shvvalue));
    return fresh ? RXSHV_NEWV : RXSHV_OK;
  }
  if (block.shvcode == RXSHV_SYFET) {
    auto found = pool.find(name);
    std::string_view value = found != pool.end() ? std::string_view(found->second) : std::string_view(name);
    std::size_t room = block.shvvaluelen;
    if (block.shvvalue.strptr == nullptr && !value.empty()) {
      // No buffer: the interpreter allocates one for the whole value.
      block.shvvalue.strptr = static_cast<char*>(RexxAllocateMemory(value.size()));
      room = block.shvvalue.strptr != nullptr ? value.size() : 0;
    }
    std::size_t copied = value.size() < room ? value.size() : room;
    if (block.shvvalue.strptr != nullptr && copied != 0) std::memcpy(block.shvvalue.strptr, value.data(), copied);
    block.shvvalue.strlength = copied;
    UCHAR code = found != pool.end() ? RXSHV_OK : RXSHV_NEWV;
    return copied < value.size() ? static_cast<UCHAR>(code | RXSHV_TRUNC) : code;
  }
  if (block.shvcode == RXSHV_SYDRO) {
    // A stem name (ending in a full stop) drops every element of the stem.
    if (name.back() != '.') return pool.erase(name) != 0 ? RXSHV_OK : RXSHV_NEWV;
    auto first = pool.lower_bound(name);
    auto last = first;
    while (last != pool.end() && last->first.compare(0, name.size(), name) == 0) ++last;
    pool.erase(first, last);
    return RXSHV_OK;
  }
  return RXSHV_BADF;
}

void* open_module(const std::string& module, std::string& error) {
  Process& p = process();
  auto found = p.modules.find(module);
  if (found != p.modules.end()) return found->second;
  const char* dir = std::getenv("REGINA_ADDON_DIR");
  if (dir == nullptr) {
    error = "REGINA_ADDON_DIR is not set";
    return nullptr;
  }
  std::string path = std::string(dir) + "/lib" + module + ".so";
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    error = why != nullptr ? why : path;
    return nullptr;
  }
  p.modules[module] = handle;
  return handle;
}

}  // namespace

APIRET add_function(std::string_view name, std::string_view module, std::string_view entry) {
  std::string n(name), m(module), e(entry);
  return RexxRegisterFunctionDll(n.c_str(), m.c_str(), e.c_str());
}

bool registered(std::string_view name) {
  Process& p = process();
  std::lock_guard<std::mutex> lock(p.mutex);
  return p.functions.count(upper(name)) != 0;
}

Outcome call(std::string_view name, std::vector<Argument> args) {
  Outcome outcome;
  Handler handler = nullptr;
  {
    Process& p = process();
    std::lock_guard<std::mutex> lock(p.mutex);
    auto found = p.functions.find(upper(name));
    if (found == p.functions.end()) {
      outcome.error = std::string(name) + " is not registered";
      return outcome;
    }
    void* module = open_module(found->second.module, outcome.error);
    if (module == nullptr) return outcome;
    handler = reinterpret_cast<Handler>(dlsym(module, found->second.entry.c_str()));
    if (handler == nullptr) {
      outcome.error = "no entry " + found->second.entry + " in " + found->second.module;
      return outcome;
    }
  }
  std::vector<RXSTRING> argv;
  for (Argument& a : args) {
    argv.push_back(a ? RXSTRING{a->size(), a->data()} : RXSTRING{0, nullptr});
  }
  char buffer[kResultBufferSize];
  RXSTRING result{sizeof buffer, buffer};
  std::string function_name = upper(name);
  outcome.code = handler(function_name.c_str(), static_cast<ULONG>(argv.size()), argv.data(), "SESSION", &result);
  outcome.called = true;
  if (outcome.code == 0 && result.strptr != nullptr) outcome.value.assign(result.strptr, result.strlength);
  if (result.strptr != buffer && result.strptr != nullptr) {
    outcome.own_buffer = true;
    RexxFreeMemory(result.strptr);
  }
  return outcome;
}

std::optional<std::string> variable(std::string_view name) {
  std::string derived;
  if (!derived_name(name, derived)) return std::nullopt;
  auto found = pool.find(derived);
  if (found == pool.end()) return std::nullopt;
  return found->second;
}

void set_variable(std::string_view name, std::string_view value) {
  std::string derived;
  if (derived_name(name, derived)) pool[derived] = std::string(value);
}

void drop_variables() { pool.clear(); }

void fail_allocations(bool on) { allocations_fail = on; }

void fail_sets_after(long sets) { sets_before_failure = sets; }

}  // namespace saa_host

// The SAA calls themselves, with the interpreter's names and C linkage, so
// that a library loaded into this program binds to them.
extern "C" {

APIRET APIENTRY RexxVariablePool(PSHVBLOCK request) {
  APIRET all = 0;
  for (PSHVBLOCK block = request; block != nullptr; block = block->shvnext) {
    block->shvret = saa_host::serve(*block);
    all |= block->shvret;
  }
  return all;
}

APIRET APIENTRY RexxRegisterFunctionDll(PCSZ name, PCSZ module, PCSZ entry) {
  if (name == nullptr || module == nullptr || entry == nullptr) return RXFUNC_BADTYPE;
  saa_host::Process& p = saa_host::process();
  std::lock_guard<std::mutex> lock(p.mutex);
  std::string key = saa_host::upper(name);
  if (p.functions.count(key) != 0) return RXFUNC_DEFINED;
  p.functions[key] = saa_host::Registration{saa_host::upper(module), entry};
  return RXFUNC_OK;
}

APIRET APIENTRY RexxDeregisterFunction(PCSZ name) {
  if (name == nullptr) return RXFUNC_NOTREG;
  saa_host::Process& p = saa_host::process();
  std::lock_guard<std::mutex> lock(p.mutex);
  return p.functions.erase(saa_host::upper(name)) != 0 ? RXFUNC_OK : RXFUNC_NOTREG;
}

PVOID APIENTRY RexxAllocateMemory(ULONG size) {
  if (saa_host::allocations_fail) return nullptr;
  return std::malloc(size != 0 ? size : 1);
}

APIRET APIENTRY RexxFreeMemory(PVOID block) {
  std::free(block);
  return 0;
}

}  // extern "C"
