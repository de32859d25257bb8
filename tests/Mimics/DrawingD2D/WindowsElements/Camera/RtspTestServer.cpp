// A loopback RTSP server for the camera tests: serves a small moving test
// picture as motion JPEG at rtsp://127.0.0.1:<port>/camera, optionally behind
// basic authentication. Prints "READY" once it listens; ends on SIGTERM.
//
//   camera-rtsp-test-server --port N [--user NAME --password SECRET]

#include <glib-unix.h>
#include <gst/gst.h>
#include <gst/rtsp-server/rtsp-server.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

GMainLoop* g_loop = nullptr;

gboolean QuitOnSignal(gpointer)
{
    g_main_loop_quit(g_loop);
    return G_SOURCE_REMOVE;
}

} // namespace

int main(int argc, char** argv)
{
    std::string port;
    std::string user;
    std::string password;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--port")
            port = argv[i + 1];
        else if (option == "--user")
            user = argv[i + 1];
        else if (option == "--password")
            password = argv[i + 1];
    }
    if (port.empty()) {
        std::fprintf(stderr, "usage: camera-rtsp-test-server --port N [--user NAME --password SECRET]\n");
        return 2;
    }
    gst_init(&argc, &argv);
    g_loop = g_main_loop_new(nullptr, FALSE);

    GstRTSPServer* server = gst_rtsp_server_new();
    gst_rtsp_server_set_address(server, "127.0.0.1");
    gst_rtsp_server_set_service(server, port.c_str());

    GstRTSPMediaFactory* factory = gst_rtsp_media_factory_new();
    gst_rtsp_media_factory_set_launch(factory,
                                      "( videotestsrc is-live=true pattern=ball ! "
                                      "video/x-raw,format=I420,width=160,height=120,framerate=15/1 ! "
                                      "jpegenc ! rtpjpegpay name=pay0 pt=26 )");
    gst_rtsp_media_factory_set_shared(factory, TRUE);
    gst_rtsp_media_factory_set_protocols(factory, GST_RTSP_LOWER_TRANS_TCP);

    if (!user.empty()) {
        GstRTSPAuth* auth = gst_rtsp_auth_new();
        gst_rtsp_auth_set_supported_methods(auth, GST_RTSP_AUTH_BASIC);
        GstRTSPToken* token
            = gst_rtsp_token_new(GST_RTSP_TOKEN_MEDIA_FACTORY_ROLE, G_TYPE_STRING, "camera-user", nullptr);
        gchar* basic = gst_rtsp_auth_make_basic(user.c_str(), password.c_str());
        gst_rtsp_auth_add_basic(auth, basic, token);
        g_free(basic);
        gst_rtsp_token_unref(token);
        gst_rtsp_server_set_auth(server, auth);
        g_object_unref(auth);
        gst_rtsp_media_factory_add_role(factory, "camera-user", GST_RTSP_PERM_MEDIA_FACTORY_ACCESS, G_TYPE_BOOLEAN,
                                        TRUE, GST_RTSP_PERM_MEDIA_FACTORY_CONSTRUCT, G_TYPE_BOOLEAN, TRUE, nullptr);
    }

    GstRTSPMountPoints* mounts = gst_rtsp_server_get_mount_points(server);
    gst_rtsp_mount_points_add_factory(mounts, "/camera", factory);
    g_object_unref(mounts);

    if (gst_rtsp_server_attach(server, nullptr) == 0) {
        std::fprintf(stderr, "camera-rtsp-test-server: cannot listen on port %s\n", port.c_str());
        return 1;
    }
    g_unix_signal_add(SIGTERM, &QuitOnSignal, nullptr);
    g_unix_signal_add(SIGINT, &QuitOnSignal, nullptr);
    std::printf("READY\n");
    std::fflush(stdout);
    g_main_loop_run(g_loop);
    g_object_unref(server);
    g_main_loop_unref(g_loop);
    return 0;
}
