/*
 * Gives the game one place to read fixed names, numbers and enumerations, so that the two sides of
 * a lookup by text share one spelling. Plain values are compile-time constants; layer indices and
 * animator hashes are functions, because the platform supplies them at run time. The enumerations
 * are numbered explicitly, and ResourceManager writes the resource numbers into the save. Those
 * numbers and the save key texts therefore have to stay as they are for existing saves to load.
 */
#pragma once
#include <cstdint>

#include "platform/reflection/Registry.h"

// The game's shared constants: scenes and sizes, tags, animator parameters, layers, save keys,
// sound names and the small enumerations. Values that depend on the platform's tables (layer
// indices, animator hashes) are worked out once, on first use, and read through functions.
class GlobalDefines {
public:
    // Everything here is static, so no object is needed and making one does not compile.
    GlobalDefines() = delete;

    // Scenes and sizes.
    static constexpr const char* FRONT_END_SCENE_NAME = "FrontEnd";
    static constexpr const char* GAME_SCENE_NAME = "Game";
    static constexpr const char* EMPTY_SCENE_NAME = "Empty";
    static constexpr int TILE_SIZE = 8;
    // Six tiles of 8 make 48, but the number is written out, so a change of TILE_SIZE does not
    // carry over to it.
    static constexpr int CARRIAGE_LENGTH = 48;
    // Below zero, so code that takes height 0 for the ground would be 4.5 units too high.
    static constexpr float GROUND_LEVEL = -4.5f;
    static constexpr float HELPER_ROAM_HOME_RAFT_COUNT = 3.0f;
    static constexpr float HELPER_GATHER_RESOURCES_TIME = 10.0f;
    static constexpr float HELPER_WAIT_TO_CHOP_WOOD_TIME = 5.0f;
    static constexpr float HELPER_WAIT_TO_HAMMER_METAL_TIME = 8.0f;
    static constexpr float HELPER_RESET_TRAP_TIME = 2.0f;
    // The scene-object name of the follow virtual camera in the game scene.
    static constexpr const char* CAMERA_NAME_FOLLOW = "FollowCamera";
    // The store product of the remove-ads purchase; nothing in the game reads it.
    static constexpr const char* IAP_PRODUCT_ID_REMOVE_ADS = "carriages.removeads";

    // Layers.
    static constexpr int NAV_MESH_GROUND = 16;
    // Layer indices (not bits) of the layers "Default" and "Vegetation".
    static int LAYER_DEFAULT();
    // Both layer functions keep what the platform answered at the first call of either; a later
    // change to the layer table is not seen.
    static int LAYER_VEGETATION();

    // Tags.
    static constexpr const char* TAG_PLAYER = "Player";
    // These are C strings, so == between two of them compares addresses; compare the text instead.
    static constexpr const char* TAG_TILE = "Tile";
    static constexpr const char* TAG_TILE_FLOOR = "TileFloor";
    // Same text as the layer that LAYER_VEGETATION looks up, but tag and layer are separate, and
    // renaming one leaves the other.
    static constexpr const char* TAG_VEGETATION = "Vegetation";
    static constexpr const char* TAG_SPIKES = "Spikes";
    static constexpr const char* TAG_STATION = "Station";
    static constexpr const char* TAG_ZOMBIE = "Zombie";
    static constexpr const char* TAG_HELPER = "Helper";
    static constexpr const char* TAG_PASSENGER = "Passenger";
    static constexpr const char* TAG_HOOK_RESOURCE_COLLECTOR = "HookResourceCollector";
    static constexpr const char* TAG_TRAIN_FRONT = "TrainFront";
    static constexpr const char* TAG_TRAIN_BACK = "TrainBack";
    // The two seat tags turn the constants' words round, and an occupied seat reads "SeatTaken".
    static constexpr const char* TAG_EMPTY_SEAT = "SeatEmpty";
    static constexpr const char* TAG_OCCUPIED_SEAT = "SeatTaken";
    static constexpr const char* TAG_CARRIAGE_STANDARD = "CarriageStandard";
    static constexpr const char* TAG_CARRIAGE_FIRSTCLASS = "CarriageFirstClass";
    static constexpr const char* TAG_CARRIAGE_ANIMAL = "CarriageLivestock";
    static constexpr const char* TAG_SERVICE_AREA = "ServiceArea";

    // Animator parameters: the animator's hash of each name.
    static int ANIM_MOVE_SPEED();
    static int ANIM_IS_EATING();
    static int ANIM_IS_PERFORMING();
    // Hashes "PerformIndex", without the "Is" that the name suggests.
    static int ANIM_IS_PERFORM_INDEX();
    static int ANIM_IS_SITTING();
    static int ANIM_IS_CHEERING();
    static int ANIM_IS_WAVING_ARM();
    static int ANIM_CHEER_ONE_HAND();
    static int ANIM_STATE();
    static int ANIM_IS_JUMPING();
    static int ANIM_JUMP_TO_RAFT();
    static int ANIM_IS_ATTACKING();
    static int ANIM_TAKE_DAMAGE();
    static int ANIM_IS_CARRYING();
    static int ANIM_START_WORK_NET();
    static int ANIM_IS_WORKING_NET();
    static int ANIM_IS_GATHERING_RESOURCES();
    static int ANIM_WORK_NET_END();
    static int ANIM_IS_IDLE_WITH_BAT();
    static int ANIM_IS_ATTACKING_WITH_BAT();
    static int ANIM_IS_UPGRADING_BAT();
    static int ANIM_CLAW_GRAB();
    // The parameter is spelled "ClawPositionIndex", not shortened as here.
    static int ANIM_CLAW_POS_INDEX();
    static int ANIM_NECK_BITE();
    static int ANIM_INPUT_MAGNITUDE();
    static int ANIM_IS_ATTACKING_WITH_BAT_MOVE();
    static int ANIM_IS_DRINKING();

    // Save keys of the global save group.
    static constexpr const char* SK_COINS = "sk_c";
    // Holds all the resource counts in one text of type-count pairs, such as "0-12|3-40" for 12
    // WOOD and 40 COIN.
    static constexpr const char* SK_RESOURCES = "sk_res";
    // This key is also the beginning of the next one, "sk_cbi", so keys must be matched whole and
    // not by how they start.
    static constexpr const char* SK_CURRENT_BIOME = "sk_cb";
    static constexpr const char* SK_CURRENT_BIOME_LIST_INDEX = "sk_cbi";
    static constexpr const char* SK_CURRENT_RAFT = "sk_crft";
    static constexpr const char* SK_CURRENT_RAFT_LIST_INDEX = "sk_crfti";
    static constexpr const char* SK_CURRENT_STAGE = "sk_cstg";
    static constexpr const char* SK_COUNTDOWN_EXTRA_HELPERS_RV = "sk_cehrv";
    static constexpr const char* SK_COUNTDOWN_ZOMBIE_HOARDE_RV = "sk_czhrv";
    static constexpr const char* SK_PREFIX_LEVEL_BIOME = "sk_plb";
    static constexpr const char* SK_PREFIX_LEVEL_RAFT = "sk_plr";
    static constexpr const char* SK_NUM_HELPERS_SAVED_COUNT = "sk_hsvdc";
    static constexpr const char* SK_NUM_HELPERS_TAKEN_NEXT_LEVEL = "sk_nhtnl";
    static constexpr const char* SK_NUM_HELPERS_ON_ZOMBIE_RAFT = "sk_nh";
    static constexpr const char* SK_CURRENT_GOAL_INDEX = "sk_cgind";
    static constexpr const char* SK_SEEN_LEFT_FOR_DEAD_CUTSCENE = "sk_slfdcs";
    // Ends in an underscore, unlike the two level prefixes above, so text appended to it stays set
    // apart.
    static constexpr const char* SK_WORKBENCH_PURCHASED_PREFIX = "sk_wrk_purchased_";
    // The position is split over three keys, one for each axis, so reading it back needs all
    // three.
    static constexpr const char* SK_PLAYER_POSITION_X = "sk_ppx";
    static constexpr const char* SK_PLAYER_POSITION_Y = "sk_ppy";
    static constexpr const char* SK_PLAYER_POSITION_Z = "sk_ppz";
    static constexpr const char* SK_CURRENT_HOME_RAFT_LEVEL = "sk_chrl";
    static constexpr const char* SK_CURRENT_HOME_RAFT_HELPER_COUNT = "sk_chrhc";
    static constexpr const char* SK_CURRENT_HOME_RAFT_HELPER_VISITED_TOWNHALL_COUNT = "sk_chrhvthc";

    // Sound groups.
    static constexpr const char* AUDIO_SFX_TILE_UNLOCK = "TILE_UNLOCK";
    static constexpr const char* AUDIO_SFX_EXPLOSION = "EXPLOSION";
    static constexpr const char* AUDIO_SFX_HELICOPTER = "HELICOPTER";
    static constexpr const char* AUDIO_SFX_SAFE_HAVEN_DESTROY = "SAFE_HAVEN_DESTROY";
    static constexpr const char* AUDIO_SFX_ENVIRONMENT_HIT = "ENVIRONMENT_HIT";
    static constexpr const char* AUDIO_SFX_VOICE_AH = "VOICE_AH";
    static constexpr const char* AUDIO_SFX_ROB = "ROB";
    static constexpr const char* AUDIO_SFX_ZOMBIE = "ZOMBIE";
    static constexpr const char* AUDIO_SFX_ZOMBIE_2D = "ZOMBIE_2D";
    static constexpr const char* AUDIO_SFX_ZOMBIE_DEATH = "ZOMBIE_DEATH";
    static constexpr const char* AUDIO_SFX_PICKUP = "PICKUP";
    static constexpr const char* AUDIO_SFX_RESOURCE = "RESOURCE";
    static constexpr const char* AUDIO_SFX_VOICE_JUMP = "VOICE_JUMP";
    static constexpr const char* AUDIO_SFX_HELPER_SAVE_ME = "HELPER_SAVE_ME";
    static constexpr const char* AUDIO_SFX_HELPER_DEAD = "HELPER_DEAD";
    static constexpr const char* AUDIO_SFX_HELPER_EXCITED = "HELPER_EXCITED";
    static constexpr const char* AUDIO_SFX_BUTTON_CLICK = "BUTTON_CLICK";
    static constexpr const char* AUDIO_SFX_ASSIGN = "ASSIGN";
    static constexpr const char* AUDIO_SFX_FOOT_STEP = "FOOT_STEP";
    static constexpr const char* AUDIO_SFX_COIN_GAIN = "COIN_GAIN";
    static constexpr const char* AUDIO_SFX_COIN_SPEND = "COIN_SPEND";
    static constexpr const char* AUDIO_SFX_PUNCH = "PUNCH";
    static constexpr const char* AUDIO_SFX_RESOURCE_GAIN = "RESOURCE_GAIN";
    static constexpr const char* AUDIO_SFX_CHEST_OPEN = "CHEST_OPEN";
    static constexpr const char* AUDIO_SFX_WHOOSH = "WHOOSH";
    static constexpr const char* AUDIO_SFX_TRAIN_MOVE = "TRAIN_MOVE";
    static constexpr const char* AUDIO_SFX_DOOR_OPEN = "DOOR_OPEN";
    static constexpr const char* AUDIO_SFX_DOOR_CLOSE = "DOOR_CLOSE";
    static constexpr const char* AUDIO_SFX_TRAIN_STEAM = "TRAIN_STEAM";
    static constexpr const char* AUDIO_SFX_GENERIC_START = "GENERIC_START";
    static constexpr const char* AUDIO_SFX_GENERIC_END = "GENERIC_END";
    static constexpr const char* AUDIO_SFX_COIN_PICKUP = "COIN_PICKUP";
    static constexpr const char* AUDIO_SFX_GIVE_ITEM = "GIVE_ITEM";
    // The text turns the constant's words round to "PURCHASE_CARRIAGE", and the text is what a
    // lookup goes by.
    static constexpr const char* AUDIO_SFX_CARRIAGE_PURCHASE = "PURCHASE_CARRIAGE";
    static constexpr const char* AUDIO_MUSC = "MUSIC";

    // Stored as their numbers wherever they are saved.
    enum class EResourceType : std::int32_t { WOOD = 0, METAL = 1, ROPE = 2, COIN = 3, NUM_RESOURCES = 4 };
    // COIN is 0 here but 3 in EResourceType, so a cast between the two changes the meaning: 0
    // would become WOOD.
    enum class ECurrencyType : std::int32_t { COIN = 0 };
    enum class ERewardType : std::int32_t { NONE = 0, RESOURCE = 1, CURRENCY = 2, SOS_BEACON_COINS = 3 };
    enum class EBiomeType : std::int32_t { GRASS = 0, DESERT = 1, SPOOKY = 2, SNOWY = 3 };
    // The trailing underscore keeps the name clear of the NULL macro.
    enum class EAdPlacementIDs : std::int32_t { NULL_ = 0, CHEST = 1 };

    // Says what kind of thing a reward is, without an amount. Read rewardType first: a fresh
    // Reward is NONE, yet its other two fields already hold WOOD and COIN, so those fields alone
    // do not show that anything was given.
    struct Reward {
        ERewardType rewardType = ERewardType::NONE;
        EResourceType resourceType = EResourceType::WOOD;
        ECurrencyType currencyType = ECurrencyType::COIN;
    };
};
