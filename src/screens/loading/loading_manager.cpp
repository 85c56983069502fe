/*
 * Runs start-up as a queue of steps, one after another, and ends by activating the next scene.
 * Start and the restart panel go through Restart, which begins again from a rebuilt queue.
 * ExecuteLoadingQueue turns a step's exception into either a return to the sign-in scene or a
 * panel that offers a restart. The order matters: InitializeSDK sets the token that ConnectServer
 * checks, FetchUserData sets the user whose inventory PreloadPlayerVisuals reads, and
 * ConnectServer's answer about a running match helps choose the last scene.
 */
#include "screens/loading/loading_manager.hpp"

#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "content/catalogue/game_data.hpp"
#include "content/catalogue/item_assets.hpp"
#include "content/catalogue/player_visual_cache.hpp"
#include "engine/analytics/app_metrics_service.hpp"
#include "engine/analytics/attribution_service.hpp"
#include "engine/analytics/primary_service.hpp"
#include "engine/async/waits.hpp"
#include "engine/async/when.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/device/device_id.hpp"
#include "engine/device/url_opener.hpp"
#include "engine/log/log.hpp"
#include "engine/store/settings.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/text.hpp"
#include "game/api/game_api.hpp"
#include "game/session/game_session.hpp"
#include "net/rest/api/player_api.hpp"
#include "net/rest/api/reward_api.hpp"
#include "net/rest/api/server_api.hpp"
#include "net/rest/api/shop_api.hpp"
#include "net/rest/core/api_exception.hpp"
#include "net/rest/core/error_code_manager.hpp"
#include "net/rest/core/tarkamon_client.hpp"
#include "net/socket/socket_connection.hpp"
#include "screens/loading/loading_ui.hpp"
#include "services/flow/scene_change.hpp"
#include "services/flow/scene_flow.hpp"
#include "ui/error_panel/error_panel.hpp"

namespace Tarkamon {
namespace {

constexpr int kWelcomeWaitMs = 500;
constexpr float kActivationProgress = 0.9f;

double Now() { return engine::Time::RealtimeSinceStartup(); }
// The clock counts seconds: a start at 10.0 read at 12.5 gives 2500.
double MillisecondsSince(double started) { return (Now() - started) * 1000.0; }

// A version tag as backends write them ("v0.2-beta"): short, and letters, digits and ". _ + -" only.
bool LooksLikeVersion(std::string_view text) {
  // The limit is in bytes. "v0.2-beta" passes, while "<html>" fails at its first character and a
  // text with a space fails at the space.
  constexpr std::size_t kMaxVersionBytes = 64;
  if (text.empty() || text.size() > kMaxVersionBytes) return false;
  // Spelled-out ranges do not depend on the locale and stay well defined for negative char values,
  // unlike a plain isalnum call.
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '_' ||
           c == '+' || c == '-';
  });
}

engine::analytics::PrimaryService& Primary() { return engine::analytics::PrimaryService::Instance(); }

// The first item of a category that is selected, or an empty item when none is.
InventoryItem SelectedOf(const std::vector<InventoryItem>& items) {
  for (const InventoryItem& item : items)
    if (item.Selected) return item;
  return {};
}

}  // namespace

// The next Start then records splash events again; a run under way keeps the choice its own Start
// made.
void LoadingManager::ResetStartupAnalytics() { startupCompleted = false; }

void LoadingManager::DeletePlayerPref() {
  // Only the stored values go; the token TarkamonClient holds in memory is not changed here. After
  // a refusal this keeps the next run from loading the same token again.
  engine::KeyValueStore& store = engine::settings::Current();
  store.DeleteKey(TarkamonClient::kTokenKey);
  store.DeleteKey(kTutorialKey);
}

void LoadingManager::Start() {
  loadingStartTime = Now();
  // Read once per Start. LoadAndActivateScene raises startupCompleted at its end, so a pass that
  // fails earlier leaves the next one still recording.
  recordSplashEvents = !startupCompleted;
  if (deviceID) deviceID->SetText(engine::device::UniqueIdentifier());
  updateUrl = kMyketUpdateUrl;
  ShowSettingsNotice();
  Restart();
}

void LoadingManager::ShowSettingsNotice() {
  if (!_loadingUI) return;
  switch (engine::settings::Current().Trouble()) {
    case engine::StoreTrouble::None:
      // The empty text removes a notice set by an earlier call once the store has no trouble to
      // report.
      _loadingUI->SetNotice("");
      break;
    case engine::StoreTrouble::NotOpened:
      _loadingUI->SetNotice(kSettingsNotOpenedText);
      break;
    case engine::StoreTrouble::WriteFailed:
      _loadingUI->SetNotice(kSettingsNotSavedText);
      break;
  }
}

void LoadingManager::Restart() {
  // The old routine must stop first, or two routines would take steps from the same queue.
  queueRoutine.Stop();
  queueRoutine = engine::StartRoutine(this, [this]() { return ExecuteLoadingQueue(); });
}

void LoadingManager::SetupLoadingQueue() {
  // A run that failed midway leaves its remaining steps behind.
  _loadingQueue.clear();
  auto step = [this](const char* description, engine::Task<void> (LoadingManager::*action)(), int wait = 100) {
    // Only a callable is stored: no step begins before ExecuteLoadingQueue reaches it. The wait is
    // the pause after the step, in milliseconds.
    _loadingQueue.push_back({description, [this, action] { return (this->*action)(); }, wait});
  };
  step("در حال بررسی نسخه بازی", &LoadingManager::CheckVersion);
  step("بررسی اطلاعات", &LoadingManager::InitializeSDK);
  step("در حال دریافت اطلاعات جوایز", &LoadingManager::FetchRewardData);
  step("در حال دریافت اطلاعات کاربری", &LoadingManager::FetchUserData);
  step("در حال اتصال به سرور", &LoadingManager::ConnectServer);
  step("در حال دریافت اطلاعات فروشگاه", &LoadingManager::FetchShopData);
  // "در حال بار‌گذاری تصاویر", with the zero-width non-joiner of "بار‌گذاری" written
  // out.
  step("در حال بار\u200cگذاری تصاویر", &LoadingManager::PreloadPlayerVisuals);
  // The empty description keeps the previous status text on screen, and no pause follows the last
  // step.
  _loadingQueue.push_back({"", [this] { return LoadAndActivateScene(std::nullopt); }, 0});
}

engine::Task<void> LoadingManager::ExecuteLoadingQueue() {
  SetupLoadingQueue();
  // Counted before the loop empties the queue, so the progress fraction has a fixed base.
  const int total = static_cast<int>(_loadingQueue.size());
  int completed = 0;
  // A restarted run must not stop on the flag of an earlier one.
  updateRequired = false;
  while (!_loadingQueue.empty()) {
    // Moved into a local because pop_front destroys the queue's element while the action and the
    // wait are still needed.
    LoadingTask task = std::move(_loadingQueue.front());
    _loadingQueue.pop_front();
    if (!task.Description.empty()) lastLoadingDescription = task.Description;
    if (_loadingUI) _loadingUI->SetStatus(lastLoadingDescription);

    std::exception_ptr failure;
    try {
      engine::Task<void> running = task.TaskAction();
      co_await running;
    } catch (...) {
      // C++ forbids co_await inside a catch handler, and the refused branch below has to await a
      // scene change, so the exception is carried out of the handler first.
      failure = std::current_exception();
    }
    ShowSettingsNotice();  // a step's write may be the one the disk refused

    if (failure) {
      bool refused = false;
      std::string message;
      try {
        // Rethrown only to sort it by type; handlers are tried in order, so the specific one comes
        // first.
        std::rethrow_exception(failure);
      } catch (const ApiException& e) {
        const std::int32_t code = ErrorCodeManager::CodeOf(e);
        message = ErrorCodeManager::GetMessage(code);
        // These two statuses erase the stored token and lead to the sign-in scene; a 500, for
        // example, gets the restart panel instead.
        refused = e.HttpStatusCode == 401 || e.HttpStatusCode == 404;
        if (!refused)
          engine::log::Error("Caught API Exception. Code: {}, Message: {}", code,
                             code == ErrorCodeManager::kNoConnection ? std::string("Network error")
                                                                     : (e.Error ? e.Error->Message : std::string()));
      } catch (const std::exception& e) {
        engine::log::Error("An unexpected error occurred: {}", e.what());
        message = ErrorCodeManager::GetMessage(ErrorCodeManager::kUnexpected);
      } catch (...) {
        engine::log::Error("An unexpected error occurred: unknown exception");
        message = ErrorCodeManager::GetMessage(ErrorCodeManager::kUnexpected);
      }
      if (refused) {
        if (_loadingUI) _loadingUI->SetStatus(message);
        DeletePlayerPref();
        engine::Task<void> leaving = LoadAndActivateScene(authScene);
        co_await leaving;
      } else {
        ShowRestartPanel(message);
      }
      // The steps still queued are left alone; Restart clears and rebuilds them.
      co_return;
    }
    if (updateRequired) co_return;  // the update prompt stays; nothing follows

    if (task.Wait > 0) {
      // Dividing by 1000.0 keeps the fraction: 100 ms gives 0.1 s, where integer division would
      // give 0.
      engine::Task<void> pause = engine::WaitSeconds(task.Wait / 1000.0);
      co_await pause;
    }
    ++completed;
    // With eight steps the first gives 1/8 = 0.125 and the seventh 0.875. The full bar is set by
    // LoadAndActivateScene. The cast comes before the division, which would otherwise round down
    // to 0.
    if (completed < total && _loadingUI) _loadingUI->UpdateProgress(static_cast<float>(completed) / total);
  }
}

void LoadingManager::ShowRestartPanel(const std::string& message) {
  ErrorPanel* panel = ErrorPanel::Instance();
  if (!panel) {
    engine::log::Error("[Loading] No error panel to show: {}", message);
    return;
  }
  // The panel holds the callback until its button is pressed, and the manager may be destroyed by
  // then.
  engine::Weak<LoadingManager> self(this);
  panel->ShowError(message, [self] {
    // Once the sequence has left its scene, the restart is a fresh pass through it.
    if (LoadingManager* manager = self.Get())
      manager->Restart();
    else
      flow::Go(flow::Startup());
  });
}

// --- Steps -------------------------------------------------------------------------------------------------------

engine::Task<void> LoadingManager::CheckVersion() {
  // A matching version returns, a well-formed but different one raises updateRequired and shows
  // the prompt, and anything else throws an ApiException.
  std::string version;
  std::string notAVersion;
  try {
    engine::Task<std::string> asking = ServerAPI::Get();
    version = co_await asking;
  } catch (const ApiException&) {
    // Passed on unchanged, so ExecuteLoadingQueue can still read its status and code. Other
    // exceptions count as an unreadable answer.
    throw;
  } catch (const std::exception& e) {
    notAVersion = e.what();
  }
  if (notAVersion.empty() && !LooksLikeVersion(version))
    notAVersion = "'" + engine::log::Excerpt(version, 64) + "' is not a version";
  // Whatever answered is not our backend (a portal page, a proxy, a broken reply): telling the player to update
  // would send them to a store for nothing, so it is the connection that failed.
  if (!notAVersion.empty()) {
    engine::log::Warning("[Loading] The version answer is not a version: {}", notAVersion);
    throw ApiException(std::nullopt, "Error [200]: the version answer is not a version", 200);
  }
  // The tags must be equal, not merely compatible: "v0.2" against "v0.2-beta" brings up the
  // prompt, whichever side is newer.
  if (version == TarkamonClient::ServerVersion()) co_return;
  engine::log::Warning("[Loading] The backend runs version '{}'; this client expects '{}'", version,
                       TarkamonClient::ServerVersion());
  // The step returns normally, so this flag is what makes ExecuteLoadingQueue stop after it.
  updateRequired = true;
  ShowUpdatePrompt();
}

void LoadingManager::ShowUpdatePrompt() {
  ErrorPanel* panel = ErrorPanel::Instance();
  if (!panel) return;
  engine::Weak<LoadingManager> self(this);
  // Copied, so the button can open the page even when the manager no longer exists.
  const std::string url = updateUrl;
  panel->ShowError(kUpdateText, [self, url] {
    engine::device::OpenURL(url);
    // The panel closes after its button; the prompt comes back, as the run cannot go on with this client.
    engine::Spawn(
        [self]() -> engine::Task<void> {
          engine::Task<void> next = engine::NextFrame();
          co_await next;
          if (LoadingManager* manager = self.Get()) manager->ShowUpdatePrompt();
        },
        "LoadingManager::ShowUpdatePrompt");
  });
}

engine::Task<void> LoadingManager::InitializeSDK() {
  // Read from the store on every run, ahead of the steps that fetch data; ConnectServer throws if
  // the token is still empty.
  TarkamonClient::SetToken(engine::settings::Current().GetString(TarkamonClient::kTokenKey));
  // A restart within the same process skips the set-up already done.
  if (!Primary().IsInitialized()) {
    // FetchUserData saved this id in an earlier run, so a first start has none. It is handed over
    // before Initialize.
    const std::string gaUserId = engine::settings::Current().GetString(kGaUserIdKey);
    if (!gaUserId.empty()) Primary().SetCustomUserId(gaUserId);
    Primary().Initialize();
    Primary().SetCustomDimension01("Myket");
  }
  // Nothing is awaited here, so this statement is what makes the function a coroutine that yields
  // a Task.
  co_return;
}

engine::Task<void> LoadingManager::FetchRewardData() {
  engine::Task<RewardList> fetching = RewardAPI::GetRewards();
  RewardList rewards = co_await fetching;
  TarkamonClient::SetRewards(std::move(rewards));
}

engine::Task<void> LoadingManager::FetchUserData() {
  const double started = Now();
  engine::Task<std::shared_ptr<User>> fetching = UserAPI::Get();
  std::shared_ptr<User> user = co_await fetching;
  // Stored even when null, because the choice of the next scene asks whether there is a user.
  TarkamonClient::SetUser(user);
  // Measured before the checks below, so an answer without player data is timed too.
  if (recordSplashEvents) Primary().DesignEvent("SplashScreen:LoadPlayerData", MillisecondsSince(started));
  if (!user) {
    engine::log::Warning("[Loading] The backend sent no player data");
    co_return;
  }
  // A player without an id cannot be followed by anything that comes after (analytics, the match, the menu).
  if (user->Account.UserId.empty()) throw std::runtime_error("the account answer carries no user id");
  // The reference stays valid because the local shared pointer keeps the user alive.
  const std::string& userId = user->Account.UserId;
  // Kept for the next process, whose InitializeSDK sets it before analytics starts.
  engine::settings::Current().SetString(kGaUserIdKey, userId);
  auto& attribution = engine::analytics::AttributionService::Instance();
  attribution.SetCustomUserId(userId);
  attribution.SendEvent("rkkri");
  auto& metrics = engine::analytics::AppMetricsService::Instance();
  metrics.ActivateFromConfiguration();
  metrics.SetUserProfileID(userId);
}

engine::Task<void> LoadingManager::ConnectServer() {
  if (TarkamonClient::Token().empty()) throw std::runtime_error("Token is not set before socket connect.");
  const double started = Now();
  SocketConnection* socket = SocketConnection::Instance();
  bool connected = false;
  if (socket) {
    engine::Task<bool> connecting = socket->Connect();
    connected = co_await connecting;
  } else {
    engine::log::Error("[Loading] There is no socket connection to open");
  }
  if (!connected) {
    ShowRestartPanel(kSocketFailedText);
    co_return;
  }
  // Reached only with an open connection, so failed attempts are not timed.
  if (recordSplashEvents) Primary().DesignEvent("SplashScreen:EstablishServerConnection", MillisecondsSince(started));
  engine::Task<IsActiveGameResponse> asking = GameAPI::IsActiveGame();
  // Kept in a member because LoadAndActivateScene reads Active three steps later.
  activeGameResponse = co_await asking;
  // The opponent is optional and is dereferenced only when present; an active match without one
  // still counts in the scene choice.
  if (activeGameResponse.Active && activeGameResponse.MatchedPlayer) {
    GameSession* session = GameSession::Instance();
    if (!session) throw std::runtime_error("there is no GameSession to hold the running match's opponent");
    engine::Task<void> storing = session->SetMatchedPlayer(*activeGameResponse.MatchedPlayer);
    // Awaited here so that the opponent is stored before the step ends and the scene is chosen.
    co_await storing;
  }
}

engine::Task<void> LoadingManager::FetchShopData() {
  engine::Task<CollectionList> fetching = ShopAPI::GetProducts();
  CollectionList shop = co_await fetching;
  TarkamonClient::SetShop(std::move(shop));
}

engine::Task<void> LoadingManager::PreloadPlayerVisuals() {
  // Holding the pointer keeps the inventory referenced below alive across the waits, even if the
  // client's user is replaced.
  const std::shared_ptr<User> user = TarkamonClient::User();
  if (!user || user->Inventory.empty()) {
    engine::log::Error("[Loading] User inventory is null.");
    co_return;
  }
  // Stickers deselected since an earlier run would otherwise stay in the cache.
  PlayerVisualCache::Stickers().clear();
  const InventoryMap& inventory = user->Inventory;
  InventoryItem picked[3];
  bool missing = false;
  // The order fixes the meaning of picked: index 0 is the flag, 1 its base and 2 the castle, as
  // the lookups below expect.
  const char* categories[3] = {"flag", "flag_base", "castle"};
  for (int i = 0; i < 3; ++i) {
    auto it = inventory.find(categories[i]);
    if (it == inventory.end())
      missing = true;
    else
      picked[i] = SelectedOf(it->second);
  }
  // Stickers are optional and several may be selected, so a missing category is no error and all
  // selected items are collected.
  std::vector<InventoryItem> stickers;
  if (auto it = inventory.find("sticker"); it != inventory.end())
    for (const InventoryItem& item : it->second)
      if (item.Selected) stickers.push_back(item);
  if (missing) {
    engine::log::Error("[Loading] One or more required inventory items are missing or unselected.");
    // Returns without throwing, so start-up goes on; the flag, base and castle in the cache stay
    // as they were.
    co_return;
  }

  auto flag = GameData::Get<FlagSO>(picked[0].ProductID);
  auto flagBase = GameData::Get<FlagBaseSO>(picked[1].ProductID);
  auto castle = GameData::Get<CastleSO>(picked[2].ProductID);
  auto all = engine::WhenAll(flag, flagBase, castle);
  // The results are read only after all three loads have finished.
  co_await all;
  PlayerVisualCache::Flag() = flag.Result();
  PlayerVisualCache::FlagBase() = flagBase.Result();
  PlayerVisualCache::Castle() = castle.Result();
  for (const InventoryItem& item : stickers) {
    engine::Task<std::shared_ptr<StickerSO>> loading = GameData::Get<StickerSO>(item.ProductID);
    // Loaded one at a time. The right side is evaluated first, so a load that throws adds no entry
    // for its id.
    PlayerVisualCache::Stickers()[item.ProductID] = co_await loading;
  }
}

engine::Task<void> LoadingManager::LoadAndActivateScene(std::optional<std::string> sceneName) {
  // A given name comes from the refused branch; without one, the choice rests on whether there is
  // a user and a running match.
  const std::string target = sceneName
                                 ? flow::AfterStartup(*sceneName)
                                 : flow::AfterStartup({mainMenu, authScene, gameScene},
                                                      TarkamonClient::User() != nullptr, activeGameResponse.Active);
  nextScene = target;
  engine::log::Info("[Loading] Next scene: {}", target);
  // Passing false holds the new scene back, so the full bar and the welcome text can be seen
  // before SetAllowSceneActivation.
  std::shared_ptr<engine::AsyncOperation> load = flow::GoAsync(target, false);
  // Thrown from the queue's last step, this ends in the restart panel.
  if (!load || load->Failed()) throw std::runtime_error("the scene '" + target + "' cannot be loaded");
  // The condition holds its own reference to the load while it is polled.
  engine::Task<void> ready = engine::WaitUntil([load] { return load->Progress() >= kActivationProgress; });
  co_await ready;
  if (_loadingUI) {
    _loadingUI->UpdateProgress(1);
    _loadingUI->SetStatus(kWelcomeText);
  }
  engine::Task<void> welcome = engine::WaitSeconds(kWelcomeWaitMs / 1000.0);
  co_await welcome;
  // Timed from Start, not Restart, so failed attempts and the time spent on the panel are
  // included.
  if (recordSplashEvents) Primary().DesignEvent("SplashScreen:EnterToGame", MillisecondsSince(loadingStartTime));
  // Set before activation, as this scene gives way to the next one after it.
  startupCompleted = true;
  load->SetAllowSceneActivation(true);
}

}  // namespace Tarkamon
