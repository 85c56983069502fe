// A screen that loads a scene by itself: the scene-load check must name this line.
void Leave(engine::Engine& e) { e.LoadScene("Loading"); }
