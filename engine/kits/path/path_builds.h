#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/kits/path/bezier_path.h"
#include "engine/kits/path/road_mesh.h"
#include "engine/kits/path/vertex_path.h"
#include "engine/render/mesh.h"

namespace engine {

/// Sampled paths and road meshes, kept for the run: the same inputs give the same path and
/// mesh, and a level layout that comes round again would otherwise sample its road and fill its
/// mesh anew. The last few of each are kept, so memory stays flat however many levels are
/// played.
class PathBuilds : public EngineSystem {
  public:
    /// Everything a sampled path is made from, compared bit for bit.
    struct PathInputs {
        std::vector<BezierAnchor> anchors;
        bool closed = false;
        ControlMode controlMode = ControlMode::Automatic;
        float autoHandleLength = 0.0f;
        float spacing = 0.0f;
        Vec3 up{0, 0, 0};
        Mat4 localToWorld{1.0f};
    };
    struct SampledPath {
        BezierPath bezier;  // in local space, handles as the control mode sets them
        VertexPath path;    // in world space
    };

    /// The engine's cache, added on first use.
    static PathBuilds& of(Engine& engine);

    /// The path sampled from `inputs`: a kept one, or one built and kept now.
    const SampledPath& path(const PathInputs& inputs);
    /// A mesh filled by fillRoadMesh from the path of `inputs` (`path`, as path() gives it),
    /// `settings` and `worldToMesh`, named `name`. A kept one is handed out again only when
    /// nobody else holds it any more and it is as it was filled; otherwise a new one is filled
    /// and kept.
    std::shared_ptr<Mesh> roadMesh(const PathInputs& inputs, const VertexPath& path,
                                   const RoadMeshSettings& settings, const Mat4& worldToMesh,
                                   const char* name);

    std::size_t keptPaths() const { return paths_.size(); }
    std::size_t keptRoads() const { return roads_.size(); }

    /// How many of each are kept: more than the layouts a run takes turns with.
    static constexpr std::size_t kKept = 8;

  private:
    struct KeptPath {
        PathInputs inputs;
        SampledPath built;
    };
    struct KeptRoad {
        PathInputs inputs;
        RoadMeshSettings settings;
        Mat4 worldToMesh{1.0f};
        std::shared_ptr<Mesh> mesh;
        std::uint64_t version = 0;  // the mesh's, as filled
    };

    std::deque<KeptPath> paths_;  // oldest first
    std::deque<KeptRoad> roads_;  // oldest first
};

/// Bit for bit: -0 and +0, or two NaNs, make different paths.
bool sameInputs(const PathBuilds::PathInputs& a, const PathBuilds::PathInputs& b);

}  // namespace engine
