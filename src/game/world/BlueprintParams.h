/*
 * Bundles what one tile choice carries: a prefab, an icon, workbench attributes, resource
 * requirements and a tile type that starts as Blank. The attributes getter returns a reference
 * into the struct, so it is valid only while the struct lives.
 */
#pragma once
#include "game/world/Tile.h"
#include "game/world/TileSpawner.h"
#include "platform/SceneObject.h"
#include "platform/reflection/Array.h"
#include "platform/ui/Sprite.h"

// A blueprint tile choice (the game manager's BlueprintParams); no list of them exists.
struct TileBlueprintParams {
    Platform::Ref<Platform::SceneObject> _blueprintPrefab;
    Tile::BlueprintAttributes _workbenchAttributes;
    TileSpawner::TileType _tileType = TileSpawner::TileType::Blank;
    Platform::Ref<Platform::Sprite> _icon;
    Platform::Array<Tile::ResourceRequirement> _resources;

    const Tile::BlueprintAttributes& _pWorkbenchAttributes() const { return _workbenchAttributes; }
    TileSpawner::TileType _pTileType() const { return _tileType; }
    void Initialise() {}
};
