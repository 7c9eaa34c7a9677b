package wraptest;

// Leaves a non-daemon thread running after main returns: the VM must wait for it.
public class Worker {
    public static void main(String[] args) {
        Thread t = new Thread(() -> {
            try {
                Thread.sleep(300);
            } catch (InterruptedException e) {
                return;
            }
            System.out.println("worker done");
        });
        t.start();
        System.out.println("main done");
    }
}
