// Degenerate colliders and bodies are rejected when the scene loads, with one line naming the
// file, the JSON pointer of the bad field and the reason; nothing of the scene is made.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Scene.h"
#include "support/TestWorld.h"

namespace sk {
namespace {

// Feeds bad component JSON to the scene loader and checks the error text that comes back. The
// first test is a table: each row is spliced into a one-object scene and loaded into its own
// world, and the SceneError caught is compared with the row's field and reason. The second test
// covers a field that is absent, where the pointer can only name the component.
struct BadCase {
    const char* component;  // JSON of the one component of the one object
    const char* field;      // where the line must point
    const char* reason;     // part of the reason
};

TEST(ColliderLoad, DegenerateInputIsRejectedWithFileAndPointer) {
    // 1e39 is legal JSON and fits a double, but exceeds the largest float (about 3.4e38), so those
    // rows exercise the finite check. In the out-of-range row, "index 2 (3)" means position 2 of
    // the list holds 3, while three vertices allow 0 to 2; that error is expected under
    // "vertices", not "indices". The zero-area row uses three points on the x axis.
    const BadCase cases[] = {
        {R"({"type": "BoxCollider", "size": [0, 1, 1]})", "size", "box size must be positive"},
        {R"({"type": "BoxCollider", "size": [1, -2, 1]})", "size", "box size must be positive"},
        {R"({"type": "BoxCollider", "size": [1e39, 1, 1]})", "size", "finite"},
        {R"({"type": "BoxCollider", "centre": [0, 1e39, 0]})", "centre", "centre must be finite"},
        {R"({"type": "SphereCollider", "radius": 0})", "radius",
         "sphere radius must be a positive number"},
        {R"({"type": "CapsuleCollider", "radius": -0.5})", "radius", "capsule radius"},
        {R"({"type": "CapsuleCollider", "height": -1})", "height", "capsule height"},
        {R"({"type": "CapsuleCollider", "axis": "w"})", "axis", "\"x\", \"y\" or \"z\""},
        {R"({"type": "MeshCollider", "vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "indices": []})",
         "indices", "at least one triangle"},
        {R"({"type": "MeshCollider", "vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "indices": [0, 1]})",
         "indices", "threes"},
        {R"({"type": "MeshCollider", "vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "indices": [0, -1, 2]})",
         "indices", "negative"},
        {R"({"type": "MeshCollider", "vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "indices": [0, 2, 3]})",
         "vertices", "index 2 (3) is out of range for 3 vertices"},
        {R"({"type": "MeshCollider", "vertices": [], "indices": [0, 1, 2]})", "vertices",
         "needs vertices"},
        {R"({"type": "MeshCollider", "vertices": [[0, 0, 0], [1, 0, 0], [2, 0, 0]], "indices": [0, 1, 2]})",
         "vertices", "zero area"},
        {R"({"type": "TerrainCollider", "heights": [[0, 0]]})", "heights", "at least 2 x 2"},
        {R"({"type": "TerrainCollider", "heights": [[0, 0], [0]]})", "heights",
         "row 1 has 1 heights"},
        {R"({"type": "TerrainCollider", "heights": [[0, 0], [0, 0]], "cell_size": 0})", "cell_size",
         "cell size"},
        {R"({"type": "Rigidbody", "mass": 0})", "mass", "mass must be a positive number"},
        {R"({"type": "Rigidbody", "drag": -1})", "drag", "drag"},
        {R"({"type": "Rigidbody", "constraints": ["FreezeUp"]})", "constraints",
         "unknown constraint 'FreezeUp'"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.component);
        // A new world per row keeps the object count at the end of the loop from depending on
        // earlier rows.
        test::TestWorld tw;
        const std::string json =
            std::string(R"({"objects": [{"id": "thing", "components": [)") + c.component + "]}]}";
        try {
            tw.load_json(json);
            // Non-fatal, so a row that loads is recorded and the remaining rows still run.
            ADD_FAILURE() << "accepted";
        } catch (const SceneError& e) {
            const std::string line = e.what();
            // rfind with position 0 can match only at the start, so this is a prefix test. The
            // closing ": " makes the pointer end at the field: "size: " matches, "size/0: " would
            // not.
            EXPECT_EQ(
                line.rfind(std::string("<test>:/objects/0/components/0/") + c.field + ": ", 0), 0u)
                << line;
            EXPECT_NE(line.find(c.reason), std::string::npos) << line;
            EXPECT_EQ(line.find('\n'), std::string::npos);
        }
        EXPECT_EQ(tw->object_count(), 0u);
    }
}

TEST(ColliderLoad, AMeshNeedsBothLists) {
    test::TestWorld tw;
    try {
        tw.load_json(
            R"({"objects": [{"id": "m", "components": [{"type": "MeshCollider", "vertices": [[0, 0, 0]]}]}]})");
        ADD_FAILURE() << "accepted";
    } catch (const SceneError& e) {
        // The colon straight after "components/0" pins the pointer to the component itself.
        EXPECT_NE(std::string(e.what()).find(
                      "/objects/0/components/0: MeshCollider needs its field 'indices'"),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace sk
