// The scene flow loads scenes: allowed.
bool Go(const std::string& scene) { return engine::Engine::Current().LoadScene(scene); }
