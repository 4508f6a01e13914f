/*
 * Registers the shared enumerations and the reward record for reflection, and answers the
 * constants that need the platform: two layer indices and the animator parameter hashes. The layer
 * functions read one table, built by whichever of them runs first, while each animator function
 * keeps a cached hash of its own. Both kinds of lookup wait for a first call, so this code does
 * not by itself touch the platform's tables while statics are being set up.
 */
#include "game/world/GlobalDefines.h"

#include "platform/animation/Animator.h"
#include "platform/physics/Layers.h"

// The names repeat the header's enumerators by hand, so a new one has to be added in both places.
PLATFORM_REGISTER_ENUM(GlobalDefines::EResourceType, WOOD, METAL, ROPE, COIN, NUM_RESOURCES);
PLATFORM_REGISTER_ENUM(GlobalDefines::ECurrencyType, COIN);
PLATFORM_REGISTER_ENUM(GlobalDefines::ERewardType, NONE, RESOURCE, CURRENCY, SOS_BEACON_COINS);
PLATFORM_REGISTER_ENUM(GlobalDefines::EBiomeType, GRASS, DESERT, SPOOKY, SNOWY);
PLATFORM_REGISTER_ENUM(GlobalDefines::EAdPlacementIDs, NULL_, CHEST);
PLATFORM_REGISTER(GlobalDefines::Reward, void,
    f.Field("rewardType", &Self::rewardType);
    f.Field("resourceType", &Self::resourceType);
    f.Field("currencyType", &Self::currencyType));

namespace {

// Everything worked out from the platform's tables, once per run.
struct Computed {
    int layerDefault = Platform::Layers::IndexOf("Default");
    int layerVegetation = Platform::Layers::IndexOf("Vegetation");
};

const Computed& Values() {
    // Built on the first call and kept for the run, so asking for either layer looks up both.
    static const Computed values;
    return values;
}

int Hash(const char* name) { return Platform::Animator::StringToHash(name); }

}  // namespace

int GlobalDefines::LAYER_DEFAULT() { return Values().layerDefault; }
int GlobalDefines::LAYER_VEGETATION() { return Values().layerVegetation; }

// Each use makes one accessor with its own static, so asking for one parameter hashes that name
// alone.
#define GAME_ANIM_HASH(constant, parameter)   \
    int GlobalDefines::constant() {           \
        static const int hash = Hash(parameter); \
        return hash;                          \
    }

// The quoted text is what is hashed, and it may differ from the constant's name: ANIM_CLAW_GRAB
// stands for "Grab".
GAME_ANIM_HASH(ANIM_MOVE_SPEED, "MoveSpeed")
GAME_ANIM_HASH(ANIM_IS_EATING, "IsEating")
GAME_ANIM_HASH(ANIM_IS_PERFORMING, "IsPerforming")
GAME_ANIM_HASH(ANIM_IS_PERFORM_INDEX, "PerformIndex")
GAME_ANIM_HASH(ANIM_IS_SITTING, "IsSitting")
GAME_ANIM_HASH(ANIM_IS_CHEERING, "IsCheering")
GAME_ANIM_HASH(ANIM_IS_WAVING_ARM, "IsWavingArm")
GAME_ANIM_HASH(ANIM_CHEER_ONE_HAND, "CheerOneHand")
GAME_ANIM_HASH(ANIM_STATE, "State")
GAME_ANIM_HASH(ANIM_IS_JUMPING, "IsJumping")
GAME_ANIM_HASH(ANIM_JUMP_TO_RAFT, "JumpToRaft")
GAME_ANIM_HASH(ANIM_IS_ATTACKING, "IsAttacking")
GAME_ANIM_HASH(ANIM_TAKE_DAMAGE, "TakeDamage")
GAME_ANIM_HASH(ANIM_IS_CARRYING, "IsCarrying")
GAME_ANIM_HASH(ANIM_START_WORK_NET, "StartWorkNet")
GAME_ANIM_HASH(ANIM_IS_WORKING_NET, "IsWorkingNet")
GAME_ANIM_HASH(ANIM_IS_GATHERING_RESOURCES, "IsGatheringResources")
GAME_ANIM_HASH(ANIM_WORK_NET_END, "WorkNetEnd")
GAME_ANIM_HASH(ANIM_IS_IDLE_WITH_BAT, "IsIdleWithBat")
GAME_ANIM_HASH(ANIM_IS_ATTACKING_WITH_BAT, "IsAttackingWithBat")
GAME_ANIM_HASH(ANIM_IS_UPGRADING_BAT, "IsUpgradingBat")
GAME_ANIM_HASH(ANIM_CLAW_GRAB, "Grab")
GAME_ANIM_HASH(ANIM_CLAW_POS_INDEX, "ClawPositionIndex")
GAME_ANIM_HASH(ANIM_NECK_BITE, "NeckBite")
GAME_ANIM_HASH(ANIM_INPUT_MAGNITUDE, "InputMagnitude")
GAME_ANIM_HASH(ANIM_IS_ATTACKING_WITH_BAT_MOVE, "IsAttackingWithBatMove")
GAME_ANIM_HASH(ANIM_IS_DRINKING, "Drinking")

#undef GAME_ANIM_HASH
