// The text a substitution builds: grown geometrically with realloc, which
// moves a large block by remapping its pages instead of copying them, so a
// result of any size costs time linear in its length.  The appends are
// inline: a substitution makes two or more per match.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

namespace pattern {

struct TextBuffer {
  static constexpr std::size_t kShortCopy = 8;

  char* data = nullptr;
  std::size_t size = 0;
  std::size_t capacity = 0;

  TextBuffer() = default;
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;
  ~TextBuffer() { std::free(data); }

  // Room for `wanted` bytes in all.  Throws std::bad_alloc.
  void reserve(std::size_t wanted) {
    if (wanted <= capacity) return;
    void* grown = std::realloc(data, wanted);
    if (grown == nullptr) throw std::bad_alloc();
    data = static_cast<char*>(grown);
    capacity = wanted;
  }

  // Throws std::bad_alloc.  A few bytes (a replacement's literal, a short
  // group) are copied by a loop: a call of memcpy costs more than they do.
  void append(const char* text, std::size_t length) {
    if (length > capacity - size) grow(length);
    char* to = data + size;
    size += length;
    if (length <= kShortCopy) {
      for (std::size_t i = 0; i < length; ++i) to[i] = text[i];
      return;
    }
    std::memcpy(to, text, length);
  }
  void append(std::string_view text) { append(text.data(), text.size()); }

  // Room for `more` bytes beyond the text, so that the next appends of that
  // many bytes in all may be append_unchecked.  Throws std::bad_alloc.
  void make_room(std::size_t more) {
    if (more > capacity - size) grow(more);
  }
  // An append within the room make_room gave, where kShortCopy bytes of
  // `text` may be read and the room holds kShortCopy bytes more than the
  // appends: a short text is then one move of a fixed size, its excess
  // overwritten by the next append or left beyond the text's end.
  void append_unchecked_padded(const char* text, std::size_t length) {
    char* to = data + size;
    size += length;
    if (length <= kShortCopy) {
      // One word through a register: the compiler keeps it a load and a store.
      std::uint64_t word;
      static_assert(sizeof word == kShortCopy, "a short copy is one word");
      std::memcpy(&word, text, sizeof word);
      std::memcpy(to, &word, sizeof word);
      return;
    }
    std::memcpy(to, text, length);
  }
  // An append within the room make_room gave.
  void append_unchecked(const char* text, std::size_t length) {
    char* to = data + size;
    size += length;
    if (length <= kShortCopy) {
      for (std::size_t i = 0; i < length; ++i) to[i] = text[i];
      return;
    }
    std::memcpy(to, text, length);
  }
  void push_back(char c) {
    if (size == capacity) grow(1);
    data[size++] = c;
  }

  std::string_view view() const { return {data != nullptr ? data : "", size}; }

 private:
  void grow(std::size_t more) {
    std::size_t wanted = size + more;
    if (wanted < size) throw std::bad_alloc();
    std::size_t doubled = capacity * 2;
    reserve(doubled > wanted ? doubled : wanted);
  }
};

}  // namespace pattern
