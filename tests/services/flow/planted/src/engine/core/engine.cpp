// The platform layer loads scenes: allowed.
bool Engine::LoadScene(const std::string& name) { return LoadSceneAsync(name, true) != nullptr; }
