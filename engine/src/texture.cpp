// Textures: decoded pixels plus a device texture made on first use.
#include "engine/engine.hpp"
#include "engine/sprite.hpp"

namespace eng {
namespace {
GraphicsDevice* device() {
    return Engine::exists() ? Engine::get().platform().graphics() : nullptr;
}
} // namespace

Texture::Texture(std::string path, Image image, bool placeholder)
    : m_path(std::move(path)), m_image(std::move(image)), m_width(m_image.width), m_height(m_image.height),
      m_placeholder(placeholder) {}

Texture::~Texture() {
    if (m_handle != 0) {
        if (GraphicsDevice* dev = device()) {
            dev->destroyTexture(m_handle);
        }
    }
}

// Advanced once per frame by TextureCache::afterFrame; trim lets go of the textures with the
// lowest stamp first, and equal stamps fall back to path order.
std::uint64_t Texture::s_useClock = 0;

TextureHandle Texture::handle() {
    m_lastUse = s_useClock;
    // settle ends in fill, which clears the flag before calling handle() again; that inner call
    // does the upload, and this one then usually finds nothing dirty.
    if (m_awaitingPixels && Engine::exists()) {
        Engine::get().textures().settle(*this);
    }
    if (!m_dirty) {
        return m_handle;
    }
    GraphicsDevice* dev = device();
    // Still dirty, so a later call tries again; until then callers get the old handle, or 0.
    if (!dev || !m_image.hasPixels()) {
        return m_handle;
    }
    // Same size keeps the handle; a 64 x 64 checker replacing a 200 x 100 picture needs a new one.
    if (m_handle != 0 && m_uploadedW == m_image.width && m_uploadedH == m_image.height) {
        dev->updateTexture(m_handle, m_image);
    } else {
        if (m_handle != 0) {
            dev->destroyTexture(m_handle);
        }
        m_handle = dev->createTexture(m_image);
        m_uploadedW = m_image.width;
        m_uploadedH = m_image.height;
    }
    m_dirty = false;
    if (!m_keepPixels) {
        // The device holds the picture now; the copy in memory is only kept for pixel access.
        m_image.rgba.clear();
        m_image.rgba.shrink_to_fit();
    }
    return m_handle;
}

void Texture::setImage(Image image) {
    m_image = std::move(image);
    m_width = m_image.width;
    m_height = m_image.height;
    m_dirty = true;
}

// The texture takes over the handle and destroys it in its destructor. Not being dirty, it skips
// the upload, having no pixels to send.
std::shared_ptr<Texture> Texture::fromDeviceTexture(std::string name, TextureHandle handle, int width, int height) {
    Image sizeOnly;
    sizeOnly.width = width;
    sizeOnly.height = height;
    auto t = std::make_shared<Texture>(std::move(name), std::move(sizeOnly), false);
    t->m_handle = handle;
    t->m_uploadedW = width;
    t->m_uploadedH = height;
    t->m_dirty = false;
    return t;
}

} // namespace eng
