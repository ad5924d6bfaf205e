#include "engine/ref.h"

#include <cassert>
#include <vector>

namespace engine {

Ref::~Ref() = default;

void Ref::retain() {
    assert(refs_ > 0 && "retain of a destroyed object");
    ++refs_;
}

void Ref::release() {
    assert(refs_ > 0 && "release of a destroyed object");
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

namespace {
// Never destroyed: objects still in the pool at exit are simply left to the OS, which avoids
// releasing nodes after the singletons they talk to have gone.
std::vector<Ref*>& pooled() {
    static auto* objects = new std::vector<Ref*>();
    return *objects;
}
}  // namespace

AutoreleasePool& AutoreleasePool::current() {
    static auto* pool = new AutoreleasePool();
    return *pool;
}

void AutoreleasePool::add(Ref* object) {
    if (object) pooled().push_back(object);
}

void AutoreleasePool::drain() {
    // Objects released now may autorelease others in their destructors; those wait for the next drain.
    std::vector<Ref*> batch;
    batch.swap(pooled());
    for (Ref* object : batch) object->release();
}

std::size_t AutoreleasePool::pending() const { return pooled().size(); }

}  // namespace engine
