#include "engine/application.h"

namespace engine {

namespace {
Application* g_application = nullptr;
}  // namespace

Application* Application::instance() { return g_application; }

// The newest object is the registered one (tests make one after another).
Application::Application() { g_application = this; }

Application::~Application() {
    if (g_application == this) g_application = nullptr;
}

}  // namespace engine
