#pragma once

#include <string>
#include <utility>

namespace engine {

/// An image the GL backend uploads when it first draws with it. The scene model keeps only where
/// the pixels are and how big they are; the pixels themselves are read by the backend.
class Texture {
  public:
    Texture() = default;
    /// `name` is the content name ("UI Sprite Atlas"), `path` the file the backend reads; a size
    /// of 0 means "not known yet".
    Texture(std::string name, std::string path, int width, int height)
        : name_(std::move(name)), path_(std::move(path)), width_(width), height_(height) {}

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    /// Pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    bool hasSize() const { return width_ > 0 && height_ > 0; }

  private:
    std::string name_;
    std::string path_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine
