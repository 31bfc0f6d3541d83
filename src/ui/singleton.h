#pragma once
// Plain singleton base: T derives from singleton<T> and has a constructor without arguments.
// The first read of instance() makes the one T; it lives until the process ends.

#include <memory>

template <class T>
class singleton {
 public:
  static T& instance() {
    if (!_instance) _instance.reset(new T());
    return *_instance;
  }

 protected:
  singleton() = default;

 private:
  static inline std::unique_ptr<T> _instance;
};
