#include <QtTest>
class TestMovementWindow : public QObject
{
    Q_OBJECT
};
QTEST_MAIN(TestMovementWindow)
#include "tst_movementwindow.moc"
