// The plainest Qt 6 Widgets program that shows what TAVO's window shows on a tiny picture: a
// main window with a menu bar of TAVO's top-level Japanese captions and the picture in a
// label, at the size TAVO's window has inside its frame. The start-up benchmark measures it
// from exec to the picture on the screen, as the fixed cost any Qt program pays.
//
// usage: bare_window PICTURE WIDTH HEIGHT   (any format Qt reads, e.g. PBM)

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 4)
        return 2;
    QMainWindow window;
    for (const char* caption :
         {"ﾌｧｲﾙ(&F)", "編集(&E)", "拡大縮小(&B)", "パターン(&P)", "その他(&H)"})
        window.menuBar()->addMenu(QString::fromUtf8(caption));
    auto* label = new QLabel;
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setPixmap(QPixmap::fromImage(QImage(QString::fromLocal8Bit(argv[1]))));
    window.setCentralWidget(label);
    window.resize(QString::fromLatin1(argv[2]).toInt(), QString::fromLatin1(argv[3]).toInt());
    window.show();
    return QApplication::exec();
}
