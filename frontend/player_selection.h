// Robot selection screens. Hold the chosen robot for the level.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/mono_behaviour.h"
#include "platform/core/register.h"

namespace engine {
class Material;
class Renderer;
class Text;
}  // namespace engine

// The look of one robot in all its forms.
struct Players_Material {
  std::shared_ptr<engine::Material> RobotMaterial;
  std::vector<std::shared_ptr<engine::Material>> CarMaterials;
  std::vector<std::shared_ptr<engine::Material>> JetMaterials;
};
FS_RECORD(Players_Material)

// A robot's stats, for display.
struct Atributes {
  float health = 0;
  float speed = 0;
  float control = 0;
  float damage = 0;
  Atributes() = default;
  Atributes(float h, float s, float c, float d) : health(h), speed(s), control(c), damage(d) {}
};
FS_RECORD(Atributes)

class PlayerSelection : public engine::MonoBehaviour {
  FS_OBJECT(PlayerSelection, engine::MonoBehaviour)
  // The selected robot, 0-5: its skin and its per-robot form objects in the level.
  static inline int material_Index = 0;
  static inline engine::Ref<PlayerSelection> instance;

  static constexpr int kDiamondRobot = 4;  // the one robot sold for diamonds

  engine::Ref<engine::Renderer> Robot;
  engine::Ref<engine::Renderer> Car;
  engine::Ref<engine::Renderer> JetRenderer;
  std::vector<Players_Material> Materials;  // its length is the number of robots
  std::vector<engine::Ref<engine::GameObject>> MissileLauncherObjs;
  std::vector<int> playerPrice;
  std::vector<Atributes> playerAtributes;
  engine::Ref<engine::GameObject> priceText;  // its first child is the label
  engine::Ref<engine::GameObject> buyButton;
  engine::Ref<engine::GameObject> selectBtn;
  engine::Ref<engine::GameObject> diamondBtn;  // its label is a child
  engine::Ref<engine::Text> playerCoins;
  int materialIndex = 0;
  std::string coinsPref = "CashEarned";
  std::string pPref = "Player";

  void Awake() override;
  void Start() override;

  void Right();
  void Left();
  void selectPlayerTexture(int index);
  void Buy();
  void SelectPlayer();
  void BackToMainMenu();

 private:
  void DressPreview(int i);
  void RefreshButtons();
};

class PlayerSelection_New : public engine::MonoBehaviour {
  FS_OBJECT(PlayerSelection_New, engine::MonoBehaviour)
  static inline int selectedPlayerIndex = 0;

  static constexpr int kRobots = 6;
  using MaterialSet = std::vector<std::shared_ptr<engine::Material>>;

  engine::Ref<engine::Renderer> players;
  engine::Ref<engine::Renderer> dragon;
  engine::Ref<engine::Renderer> mechRobotLegs;
  engine::Ref<engine::Renderer> mechRobotUpperBody;
  MaterialSet mechLegsMat1, mechLegsMat2, mechLegsMat3, mechLegsMat4, mechLegsMat5, mechLegsMat6;
  MaterialSet mechUpperBodyMat1, mechUpperBodyMat2, mechUpperBodyMat3, mechUpperBodyMat4, mechUpperBodyMat5,
      mechUpperBodyMat6;
  MaterialSet carMat;  // one per robot
  MaterialSet dragonMat, dragonMat1, dragonMat2, dragonMat3, dragonMat4, dragonMat5;
  std::vector<int> playerPrice;
  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::GameObject> buyButton;
  engine::Ref<engine::GameObject> selectBtn;
  engine::Ref<engine::GameObject> selectedBtn;
  engine::Ref<engine::GameObject> environment;
  engine::Ref<engine::Text> playerCoins;
  int playerIndex = 0;
  std::string coinsPref = "CashEarned";
  std::string pPref = "Player";

  void Start() override;

  void Right();
  void Left();
  void selectPlayerTexture(int index);
  void Buy();
  void SelectPlayer();
  void BackToMainMenu();
  void updateBars(int index);

 private:
  void Refresh();
};
