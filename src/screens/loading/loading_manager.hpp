// The start-up sequence of the "Loading" scene (a Singleton): eight asynchronous steps run one after the other,
// each showing its Persian description while LoadingUI shows the progress; then the next scene opens (the match
// still running, the main menu, sign-in, or the tutorial until it has been completed).
//
// Failures: a refused session (HTTP 401 or 404 in any step) forgets the stored token and tutorial flag and goes on
// to the tutorial; any other backend failure, a transport failure or an unexpected exception stops the queue with
// the error panel, whose button runs every step again from the version check; a backend of another version leaves
// the update prompt on screen and the run goes no further; a socket that cannot connect shows its own panel while
// the queue goes on. The "SplashScreen:" timing events are sent on the first pass of a run only. While the stored
// settings cannot be kept on disk (a file that would not open, a disk that refused a write), the notice line says
// so from the scene's start and after every step.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "engine/async/routine.hpp"
#include "engine/async/task.hpp"
#include "engine/core/single_instance.hpp"
#include "protocol/wire/matched_player.hpp"

namespace engine {
class Text;
}

namespace Tarkamon {

class LoadingUI;

struct LoadingTask {
  std::string Description;  // empty keeps the previous text
  std::function<engine::Task<void>()> TaskAction;
  int Wait = 100;  // milliseconds after the step succeeded
};

class LoadingManager : public engine::Singleton<LoadingManager> {
 public:
  static constexpr const char* kBazaarUpdateUrl = "bazaar://details/modal?id=com.velmoran.tarkamon";
  static constexpr const char* kMyketUpdateUrl = "myket://check-update?id=com.velmoran.tarkamon";
  static constexpr const char* kUpdateText = "لطفا بازی رو بروزرسانی کنید";
  static constexpr const char* kSocketFailedText = "اتصال با سرور برقرار نشد. دوباره تلاش کنید";
  static constexpr const char* kWelcomeText = "به تارکامون خوش اومدی";
  // Shown under the progress bar while the stored settings are kept in memory only (engine::StoreTrouble).
  static constexpr const char* kSettingsNotOpenedText =
      "فایل تنظیمات بازی باز نشد؛ تا بستن بازی چیزی ذخیره نمی\u200cشود";
  static constexpr const char* kSettingsNotSavedText =
      "حافظه دستگاه پر است یا اجازه نوشتن نمی\u200cدهد؛ تنظیمات ذخیره نمی\u200cشود";
  static constexpr const char* kGaUserIdKey = "ga_user_id";
  static constexpr const char* kTutorialKey = "Tuturial";

  // Scene settings.
  std::string mainMenu;
  std::string authScene;
  std::string gameScene;
  LoadingUI* _loadingUI = nullptr;
  engine::Text* deviceID = nullptr;

  // Builds the queue and runs it to its end (or to the first failure).
  engine::Task<void> ExecuteLoadingQueue();
  void SetupLoadingQueue();
  // Forgets the stored session: the keys "tarkamon_player_token" and "Tuturial".
  static void DeletePlayerPref();
  // Once per application run, before the first scene.
  static void ResetStartupAnalytics();

  // --- Steps
  engine::Task<void> CheckVersion();
  engine::Task<void> InitializeSDK();
  engine::Task<void> FetchRewardData();
  engine::Task<void> FetchUserData();
  engine::Task<void> ConnectServer();
  engine::Task<void> FetchShopData();
  engine::Task<void> PreloadPlayerVisuals();
  // sceneName nullopt: chosen from the player and the active-game answer.
  engine::Task<void> LoadAndActivateScene(std::optional<std::string> sceneName);

  // --- State, read by tests and diagnostics
  const std::deque<LoadingTask>& LoadingQueue() const { return _loadingQueue; }
  const IsActiveGameResponse& ActiveGameResponse() const { return activeGameResponse; }
  const std::string& LastLoadingDescription() const { return lastLoadingDescription; }
  const std::string& UpdateUrl() const { return updateUrl; }
  bool RecordSplashEvents() const { return recordSplashEvents; }
  static bool StartupCompleted() { return startupCompleted; }
  // The scene the last pass is opening; empty until the last step chose one.
  const std::string& NextScene() const { return nextScene; }
  // True once the version check found another backend version (the run stops there).
  bool UpdateRequired() const { return updateRequired; }

 protected:
  void Start() override;

 private:
  void Restart();
  void ShowRestartPanel(const std::string& message);
  void ShowUpdatePrompt();
  void ShowSettingsNotice();

  std::deque<LoadingTask> _loadingQueue;
  IsActiveGameResponse activeGameResponse;
  std::string lastLoadingDescription;
  std::string updateUrl = kBazaarUpdateUrl;
  double loadingStartTime = 0;
  static inline bool startupCompleted = false;
  bool recordSplashEvents = false;
  bool updateRequired = false;
  std::string nextScene;
  engine::RoutineHandle queueRoutine;
};

}  // namespace Tarkamon
